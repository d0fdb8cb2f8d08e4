// The colour functions shared by the stage, the colour lab and the vision chat.
export * from './hex';
export * from './wcag';
export * from './apca';
export * from './lightness';
export * from './hsx';
export * from './facts';
