// What the failure panel says when a kit cannot be built (a face whose bytes cannot be loaded).
// Instancing, tracking and renaming never get here: they degrade inside the kit builder.

export const KIT_FAILURE_LOG_PREFIX = '[kit] failed for';

export const KIT_FAILURE_PANEL = {
  kind: 'kit-failure',
  badge: 'kit failed',
  title: "the kit didn't ship.",
  subline:
    'Your work is fine. The typeface is still in your library and your recipe is intact. The bundle step ' +
    "couldn't finish this time. The kit is built fresh on each click, so a retry usually carries.",
  steps: [
    'Try once more. Kits build from scratch each click; transient hiccups (a network blip, a tab restore ' +
      'mid-build) clear on retry.',
    'Make sure your browser allows downloads from this site. Look for a blocked-download badge in the address ' +
      'bar (right side, looks like a tiny down-arrow). If present, click it and choose Allow.',
    'Still failing? Pick a different typeface, kit it, then come back. If only this one fails, the underlying ' +
      'file may be unreadable and the report below will surface exactly which byte tripped us up.',
  ],
} as const;
