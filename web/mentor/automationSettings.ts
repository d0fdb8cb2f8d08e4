// The settings where the student allows Typestead to control InDesign. Links to system settings
// do not pass the shell's link opener (https only), so the shell has a command of its own.
import { IN_SHELL, invoke } from '../bridge/shell';

export async function openAutomationSettings(): Promise<string> {
  if (!IN_SHELL) return 'Open System Settings > Privacy & Security > Automation, find Typestead Student, and turn on Adobe InDesign.';
  try {
    await invoke('open_automation_settings');
    return '';
  } catch (error) {
    return typeof error === 'string' ? error : error instanceof Error ? error.message : 'The Automation settings did not open. Open System Settings yourself.';
  }
}
