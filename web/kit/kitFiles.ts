// The text files that travel with the font in a kit: a stylesheet and a plain-text guide.
import { isNonEmpty } from '../recipes/recipe';
import { axisValueText, type AxisOutcome } from './axisOutcome';
import { signed } from './names';
import { KIT_SUPPORT_ADDRESS } from './kitSettings';

export interface KitTextInput {
  family: string;
  style: string;
  exportedFamily: string;
  fontFilename: string;
  tracking?: number;
  leading?: number;
  perPair?: Record<string, number>;
  savedAt: number;
  trackingBaked: boolean;
  /** Pair nudges the font's kerning carries (font units); absent or empty when none were written. */
  kerningBaked?: Record<string, number>;
  /** The recipe's axes as this face takes them; the recipe's own values are not shown as such. */
  axes: AxisOutcome;
  vfInstanced: boolean;
  vfNote: string | null;
  kitFilename: string;
  supportAddress?: string;
}

function axisList(axis: Record<string, number>): string {
  return Object.entries(axis)
    .map(([tag, value]) => `"${tag}" ${value}`)
    .join(', ');
}

function cssFormat(filename: string): string {
  const ext = filename.slice(filename.lastIndexOf('.') + 1).toLowerCase();
  if (ext === 'otf') return 'opentype';
  if (ext === 'ttc') return 'collection';
  return ext === 'woff' || ext === 'woff2' ? ext : 'truetype';
}

export function recipeCss(k: KitTextInput): string {
  const format = cssFormat(k.fontFilename);
  const lines = [
    `/* Typestead · recipe for ${k.family} ${k.style}`,
    ` * Exported as: ${k.exportedFamily}`,
    ' * The recipe is the design language. Drop this CSS into your project.',
    ' */',
    '',
    '@font-face {',
    `  font-family: "${k.exportedFamily}";`,
    `  src: url("./${k.fontFilename}") format("${format}");`,
    '  font-display: swap;',
    '}',
    '',
    '.typestead {',
    `  font-family: "${k.exportedFamily}", serif;`,
    "  font-size: 1rem; /* scales with user's root font size, accessible */",
  ];
  if (typeof k.tracking === 'number') {
    lines.push(
      k.trackingBaked
        ? `  /* tracking ${signed(k.tracking, 3)}em is baked into the .ttf's hmtx */`
        : `  letter-spacing: ${k.tracking.toFixed(3)}em;`,
    );
  }
  if (typeof k.leading === 'number') lines.push(`  line-height: ${k.leading.toFixed(2)};`);
  const { applied, clampedFrom, notInFace } = k.axes;
  if (isNonEmpty(applied)) {
    lines.push(
      k.vfInstanced
        ? `  /* axes ${axisList(applied)} are baked into the .ttf's outlines */`
        : `  font-variation-settings: ${axisList(applied)};`,
    );
  }
  for (const [tag, asked] of Object.entries(clampedFrom)) {
    lines.push(`  /* "${tag}" ${asked} is beyond this face's range; ${applied[tag]} is used */`);
  }
  for (const tag of notInFace) lines.push(`  /* "${tag}" is not an axis of this face and is left out */`);
  lines.push('}');
  return lines.join('\n') + '\n';
}

function thousandths(trackingEm: number): string {
  const n = Math.round(trackingEm * 1000);
  return `${n < 0 ? '-' : '+'}${Math.abs(n)}`;
}

function trackingLines(k: KitTextInput): string[] {
  const tracking = k.tracking ?? 0;
  if (k.trackingBaked) {
    return [
      `Tracking: built into the .ttf (${thousandths(tracking)}/1000 em).`,
      '  Leave the Character panel "Tracking" field on its default (0);',
      '  adding the value again would double it.',
    ];
  }
  if (tracking !== 0) {
    return [`Tracking: ${thousandths(tracking)}`, '  (Character panel "Tracking" field, units: 1/1000 em.)'];
  }
  return ['Tracking: 0  (the typeface\'s built-in spacing.)'];
}

function leadingLines(k: KitTextInput): string[] {
  if (typeof k.leading !== 'number') return ['Leading: leave on Auto.'];
  const l = k.leading.toFixed(2);
  return [
    `Leading: at font-size N pt, set leading to N × ${l} pt.`,
    ...[12, 24, 60].map((size) => `  ${size} pt type → ${(size * k.leading!).toFixed(1)} pt leading`),
  ];
}

function axisLines(k: KitTextInput): string[] {
  if (!isNonEmpty(k.axes.applied)) return [];
  const entries = Object.entries(k.axes.applied);
  if (k.vfInstanced) {
    return [
      `Axes: built into this font (${entries.map(([tag, v]) => `${tag} ${axisValueText(v)}`).join(', ')}). There are no sliders to set;`,
      'the outlines already are this setting in every host app.',
    ];
  }
  return ["Axes: open the Character panel's axis sliders and set:", ...entries.map(([tag, v]) => `  ${tag} = ${axisValueText(v)}`)];
}

function heading(text: string): string[] {
  return [text, '-'.repeat(text.length)];
}

export function readmeText(k: KitTextInput): string {
  const title = `Typestead · ${k.exportedFamily}`;
  const lines = [
    title,
    '='.repeat(20 + k.exportedFamily.length),
    '',
    `Source: ${k.family} ${k.style}`,
    `Saved: ${new Date(k.savedAt).toISOString()}`,
    '',
    ...heading('What is in this kit'),
    '',
    k.fontFilename,
    '  The font, renamed so it registers as a distinct typeface in your OS.',
    '  Install it once and it shows up in every host application.',
    '',
    'recipe.css',
    '  @font-face declaration plus a .typestead utility class with the',
    '  tuned tracking, leading, and axis values applied. Drop the file',
    '  next to the .ttf and link it from your HTML.',
    '',
    'recipe.json',
    '  The recipe itself. Drop it on Typestead (or use "↓ apply recipe")',
    '  to bring this tuning back.',
    '',
    ...heading('How to use'),
    '',
    'On the web:',
    '1. Install the .ttf (double-click → Install).',
    '2. Place the .ttf and recipe.css in the same folder of your project.',
    '3. Link recipe.css from your HTML.',
    '4. Apply class="typestead" to any text element. The recipe carries.',
    '',
    'Photoshop / Illustrator / InDesign / Word (native apps do not read',
    'CSS, so the recipe values are typed by hand into the Character panel):',
    '',
    ...trackingLines(k),
    ...leadingLines(k),
    ...axisLines(k),
  ];
  const bakedPairs = Object.keys(k.kerningBaked ?? {});
  if (bakedPairs.length > 0) {
    lines.push(
      '',
      `Per-pair kerning nudges are built into the font's kerning (${bakedPairs.join(', ')}),`,
      'so every app that kerns applies them.',
    );
  } else if (isNonEmpty(k.perPair)) {
    lines.push(
      '',
      'Per-pair kerning nudges from the recipe are web-only.',
      'Photoshop respects "Optical" kerning, which approximates them.',
    );
  }
  const carriedByCss = isNonEmpty(k.axes.applied) && !k.vfInstanced;
  if (k.vfNote || carriedByCss) {
    lines.push('', ...heading('Variable-font note'), '');
    if (k.vfNote) lines.push(k.vfNote);
    if (carriedByCss) {
      lines.push(
        'Browsers and Adobe UXP hosts honour the font-variation-settings rule',
        'in recipe.css, so the axis values still apply there.',
      );
    }
  }
  lines.push(
    '',
    ...heading('Troubleshooting'),
    '',
    'The font does not show up, or an old version of it does: the operating',
    "system's font cache is stale.",
    '',
    'macOS:',
    '  - Restart the Mac; or',
    '  - in Terminal run "sudo atsutil databases -remove" and then',
    '    "sudo killall fontd", then relaunch the host application.',
    '  - Photoshop keeps its own cache: quit it and delete the "AdobeFnt*.lst"',
    '    files under ~/Library/Application Support/Adobe/ (search the folder).',
    '',
    'Linux:',
    '  - in a terminal run "fc-cache -f" (no password needed for fonts in',
    '    ~/.local/share/fonts), then relaunch the host application.',
    '',
    'Windows:',
    '  - Restart the PC; or',
    '  - in an elevated Command Prompt: stop the "Windows Font Cache Service"',
    '    (net stop FontCache), delete the cache files in',
    '    %WinDir%\\ServiceProfiles\\LocalService\\AppData\\Local\\FontCache\\ and',
    '    %WinDir%\\System32\\FNTCACHE.DAT, then start the service again',
    '    (net start FontCache).',
    '',
    `Still stuck? Write to ${k.supportAddress ?? KIT_SUPPORT_ADDRESS} with the kit file name (${k.kitFilename}) and the host app.`,
  );
  return lines.join('\n') + '\n';
}
