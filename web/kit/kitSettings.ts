// Settings of the font kit that may change between releases.

/** Where the README asks users to write when an installed kit does not show up. */
export const KIT_SUPPORT_ADDRESS = 'support@typestead.app';
