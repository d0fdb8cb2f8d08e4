// What the studio tells the user to do on this system when a font is installed but not switched
// on. On Linux the font service is fontconfig: rebuilding the cache of the Fonts folder needs no
// password.
export const LINUX_ACTIVATION = {
  notSwitchedOn: (file: string) => `${file} is in your Fonts folder, but fontconfig has not switched it on: its font cache has not picked it up.`,
  runThis: 'In a terminal, run this line, then wait a moment and try again:',
  line: 'fc-cache -f ~/.local/share/fonts',
  reassurance: 'The line rebuilds the font cache of your Fonts folder; your fonts and files stay as they are. It needs no password.',
  fallbackTitle: 'fontconfig did not switch the font on.',
} as const;

/** The undo key as Linux keyboards name it, for texts that tell the student how to step back. */
export const UNDO_KEY = 'Ctrl+Z';
