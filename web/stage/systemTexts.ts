// Texts that tell the user where fonts live on this system and what to run there. The page runs
// on Linux here: fonts are installed into the user's fonts folder and fontconfig serves them.

export const INSTALL_FOLDER = '~/.local/share/fonts';

export const SYSTEM_TEXTS = {
  alreadyInstalledTitle: `This typeface already lives in ${INSTALL_FOLDER}.`,
  installTitle: `Copy this typeface to ${INSTALL_FOLDER} so every host app picks it up.`,
  notSwitchedOn: 'The system did not switch the font on.',
  stuckSubline:
    'The file landed. The system has not switched it on, because its font service is not taking new fonts. One Terminal line refreshes that service; nothing of yours is touched.',
  serviceStep:
    'The system font service sometimes stops taking new fonts. In Terminal, refresh it, then wait a minute and reopen your apps.',
  serviceCommand: 'fc-cache -f',
  kitStepTail: 'from the playground, unzip, double-click the .ttf, your font viewer takes it from there.',
} as const;
