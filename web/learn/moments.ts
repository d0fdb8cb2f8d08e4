// Twelve moments that made type what it is: the history primer's content.

export type MomentAnimation = 'press' | 'rise' | 'lean' | 'slug' | 'pixel' | 'breathe' | 'dial';

export interface Moment {
  id: string;
  year: string;
  place: string;
  title: string;
  kicker: string;
  sample: string;
  face: { family: string; variant?: string; fallback: string };
  italic: boolean;
  animation: MomentAnimation;
  body: readonly [string, string, string];
  truth: string;
}

export const MOMENTS: readonly Moment[] = [
  {
    id: 'gutenberg',
    year: '1455',
    place: 'Mainz',
    title: 'The machine that made the book cheap',
    kicker: 'movable metal type',
    sample: 'Biblia',
    face: { family: 'UnifrakturMaguntia', fallback: 'serif' },
    italic: false,
    animation: 'press',
    body: [
      'Johannes Gutenberg did not invent printing; Chinese and Korean printers had used carved blocks and movable type for centuries. What he put together in Mainz was a system: a hand mould that cast identical letters in a tin and lead alloy, an oil-based ink that clung to metal, and a screw press adapted from wine and paper making.',
      'His Bible of about 1455 was set in a dense blackletter, the textura that German scribes wrote, with some three hundred different sorts so the page could imitate a scribe’s ligatures and abbreviations. Around 180 copies were printed, on paper and on vellum, and the page looked as if it had been written by hand.',
      'The point was repetition. A compositor could set a page, print hundreds of copies and then break the type up to set the next. Within fifty years presses were running in more than two hundred European towns, and the book went from a treasure to a tool.',
    ],
    truth: 'Type began as a way to copy handwriting faster, not as a new way to write.',
  },
  {
    id: 'jenson',
    year: '1470',
    place: 'Venice',
    title: 'The roman letter, finally',
    kicker: 'the first great roman',
    sample: 'Venetia',
    face: { family: 'Cardo', fallback: 'serif' },
    italic: false,
    animation: 'rise',
    body: [
      'Nicolas Jenson, a Frenchman who had trained at the royal mint, set up as a printer in Venice and in 1470 published Eusebius in a roman type that printers still study. It was modelled on the humanist hand Italian scholars used for classical texts, a script built on Carolingian minuscules rather than gothic ones.',
      'His letters sit evenly on the line, with moderate contrast, bracketed serifs and generous round counters. The capitals follow the proportions of Roman inscriptions. Set in a block, the page has an even grey texture instead of the dark picket fence of blackletter.',
      'Jenson’s roman became the template for text type in most of Europe. Designers returned to it again and again, from William Morris’s Golden Type to Bruce Rogers’s Centaur, whenever they wanted to remember what a readable page looked like.',
    ],
    truth: 'The letters you read in most books descend from a Venetian printer’s copy of a scholar’s handwriting.',
  },
  {
    id: 'aldus',
    year: '1501',
    place: 'Venice',
    title: 'The pocket book and the lean',
    kicker: 'the first italic',
    sample: 'Vergilius',
    face: { family: 'Cormorant Garamond', variant: '500italic', fallback: 'serif' },
    italic: true,
    animation: 'lean',
    body: [
      'Aldus Manutius ran the most ambitious press in Venice, publishing Greek and Latin classics for scholars. In 1501 he issued a Virgil in a small format a reader could carry, and to fit the text into it he had Francesco Griffo cut a new type based on the slanted, compressed chancery hand of the papal scribes.',
      'That was the first italic. It was not an emphasis style: whole books were set in it, with upright roman capitals. Its narrow, flowing letters saved space, which made the small octavo books cheap enough for students.',
      'Only later did printers pair italic with roman in the same text, letting it mark titles, foreign words and stress. Griffo’s roman for Aldus, cut for Pietro Bembo’s De Aetna in 1496, is the ancestor of Bembo and, through Garamond, of much of what came after.',
    ],
    truth: 'Italic was invented to save paper, and only later learned to raise its voice.',
  },
  {
    id: 'garamond',
    year: '1530s',
    place: 'Paris',
    title: 'Garamond, the four-hundred-year default',
    kicker: 'the French old style',
    sample: 'Garamond',
    face: { family: 'EB Garamond', fallback: 'serif' },
    italic: false,
    animation: 'rise',
    body: [
      'Claude Garamont was one of the first to work as an independent punchcutter and typefounder, selling type to printers instead of cutting it for one press. In Paris from the 1530s he refined the Aldine roman into letters with small x-heights, elegant long ascenders and a calm, slightly lighter texture.',
      'His types, and those of his contemporaries such as Robert Granjon, who cut the italics that often travel with them, spread across Europe through the foundries of Antwerp and Frankfurt. For two centuries French old style was simply what good printing looked like.',
      'Many twentieth-century “Garamonds” are in fact based on types cut around 1615 by Jean Jannon, which were misattributed for decades. The name stuck anyway, and it still stands for a quiet, classical book page.',
    ],
    truth: 'Several typefaces called Garamond were not cut by Garamond at all.',
  },
  {
    id: 'baskerville',
    year: '1757',
    place: 'Birmingham',
    title: 'The man who made the page too bright',
    kicker: 'the transitional type',
    sample: 'Vergil',
    face: { family: 'Libre Baskerville', fallback: 'serif' },
    italic: false,
    animation: 'breathe',
    body: [
      'John Baskerville made his money in japanned goods before turning to printing. His 1757 Virgil used types he had designed with sharper contrast, more vertical stress and crisper serifs than the old styles, types that sit between the old style and the modern faces that followed and are called transitional.',
      'He controlled everything: he improved the press, made a darker, glossier ink and pressed his sheets between hot plates to smooth them, using the new wove paper. The result was brilliant, high-contrast pages with wide margins.',
      'Critics said the glare hurt their eyes, and English printers largely ignored him. His types found admirers abroad, and his punches ended up in France. Revived in the twentieth century, Baskerville is now one of the most used text faces in English.',
    ],
    truth: 'A face once blamed for blinding readers is now a default for calm reading.',
  },
  {
    id: 'didone',
    year: '1790s',
    place: 'Parma and Paris',
    title: 'The hairline: Bodoni and Didot',
    kicker: 'the modern face',
    sample: 'Bodoni',
    face: { family: 'Bodoni Moda', fallback: 'serif' },
    italic: false,
    animation: 'breathe',
    body: [
      'Giambattista Bodoni in Parma and the Didot family in Paris pushed Baskerville’s direction to its end. Their letters have perfectly vertical stress, heavy thick strokes, hairline thin strokes and flat, unbracketed hairline serifs. Type historians call these faces didones, after the two names.',
      'They were made possible by smoother paper and finer printing, and they suited the rational, neoclassical taste of the time. Bodoni’s Manuale Tipografico, published after his death in 1818, showed hundreds of them as display pieces in their own right.',
      'Didones dazzle at large sizes and on glossy stock, which is why fashion magazines still use them for mastheads. At small sizes on soft paper the hairlines break and the page flickers, so text versions need sturdier drawings.',
    ],
    truth: 'The more contrast a face has, the more it depends on its paper and its size.',
  },
  {
    id: 'sans',
    year: '1816',
    place: 'London',
    title: 'The letter without feet',
    kicker: 'the first sans serif',
    sample: 'CASLON',
    face: { family: 'Archivo Black', fallback: 'sans-serif' },
    italic: false,
    animation: 'slug',
    body: [
      'In 1816 William Caslon IV’s foundry showed a line of capitals with no serifs at all, labelled “Two Lines English Egyptian”. Letters without serifs had appeared in inscriptions and signs before, but this is the first known printing type of the kind.',
      'Through the nineteenth century, commercial printing wanted louder letters for posters, handbills and advertising. Founders offered heavy slab serifs, fat faces and sans serifs, which English founders called grotesques, perhaps because they looked crude next to book type.',
      'Those grotesques were blunt and uneven, but they were useful, and by 1900 Akzidenz-Grotesk in Berlin gave the style a family of weights. Everything from Franklin Gothic to Helvetica grows from this trade in loud letters.',
    ],
    truth: 'The sans serif was born as advertising type, not as a modernist ideal.',
  },
  {
    id: 'linotype',
    year: '1886',
    place: 'Brooklyn',
    title: 'The machine that typed a line at a time',
    kicker: 'hot metal composition',
    sample: 'Tribune',
    face: { family: 'Old Standard TT', fallback: 'serif' },
    italic: false,
    animation: 'slug',
    body: [
      'For four hundred years every letter was picked from a case by hand. Ottmar Mergenthaler’s Linotype, first used at the New York Tribune in 1886, let an operator type on a keyboard that assembled brass matrices into a line, then cast the whole line as one solid slug of molten lead.',
      'A Linotype did the work of several hand compositors, and newspapers, magazines and cheap books grew with it. The Monotype machine, which cast single letters from a punched paper tape, followed in the 1890s and served finer book work.',
      'Hot metal shaped type design: a face had to fit the machine’s matrices, so italic and roman often shared widths. Many classic revivals of the twentieth century, from Times New Roman to Monotype Garamond, were drawn for these machines.',
    ],
    truth: 'The word “leading” comes from the strips of lead set between lines of metal type.',
  },
  {
    id: 'futura',
    year: '1927',
    place: 'Frankfurt',
    title: 'Futura and the circle',
    kicker: 'geometric sans',
    sample: 'Futura',
    face: { family: 'Jost', fallback: 'sans-serif' },
    italic: false,
    animation: 'rise',
    body: [
      'Paul Renner’s Futura, released by the Bauer foundry in Frankfurt in 1927, took the new architecture’s love of pure forms to the alphabet. Its o is nearly a circle, its A and M come to sharp points, and its strokes look almost even in weight.',
      'Renner was not a Bauhaus member, but Futura fit the ideas of the New Typography that Jan Tschichold set out in 1928: asymmetric layouts, sans serif type and no ornament. Early drawings even had experimental geometric letters that were dropped before release.',
      'Pure geometry needs optical correction: Futura’s round letters overshoot the lines, its strokes thin where they join, and its x-height is small. The face looks mechanical because of careful hand adjustment, which is why it still reads well.',
    ],
    truth: 'A typeface that looks built with a compass was corrected by eye at every joint.',
  },
  {
    id: 'helvetica',
    year: '1957',
    place: 'Münchenstein',
    title: 'The typeface that disappeared on purpose',
    kicker: 'neo-grotesque',
    sample: 'Helvetica',
    face: { family: 'Inter', fallback: 'sans-serif' },
    italic: false,
    animation: 'press',
    body: [
      'Max Miedinger and Eduard Hoffmann of the Haas foundry near Basel drew Neue Haas Grotesk in 1957, refining the nineteenth-century grotesques into a tight, even, neutral sans serif with a large x-height and horizontal terminals.',
      'Stempel in Germany renamed it Helvetica, after the Latin name for Switzerland, in 1960 to sell it abroad. It became the house voice of the International Typographic Style: grids, flush-left text and objective information.',
      'Its neutrality is a style too. Because it carries so little personality, corporations, governments and transit systems adopted it, and it became the sound of official public life. Designers still argue whether that is its virtue or its problem.',
    ],
    truth: 'A face chosen for having no voice ended up with one of the most recognisable voices of all.',
  },
  {
    id: 'mac',
    year: '1984',
    place: 'Cupertino',
    title: 'The screen learns to spell',
    kicker: 'bitmap fonts and desktop publishing',
    sample: 'Chicago',
    face: { family: 'Pixelify Sans', fallback: 'monospace' },
    italic: false,
    animation: 'pixel',
    body: [
      'The first Macintosh shipped in 1984 with proportional bitmap fonts drawn by Susan Kare and named after cities, Chicago among them. For the first time ordinary people chose typefaces on a screen and printed what they saw.',
      'The next year PostScript, the Apple LaserWriter and Aldus PageMaker made desktop publishing possible: outline fonts described by curves, drawn at any size by the printer. Type moved from foundries and typesetting houses to software companies.',
      'Designers like Zuzana Licko at Emigre drew faces for the coarse resolution of early screens and printers instead of fighting it. The screen stopped being a preview of print and became a medium with its own letters.',
    ],
    truth: 'Early screen fonts were drawn pixel by pixel, and their limits became a style.',
  },
  {
    id: 'variable',
    year: '1996 to 2016',
    place: 'the screen',
    title: 'Georgia, Verdana, and the axis',
    kicker: 'type for screens, then fonts that move',
    sample: 'Axis',
    face: { family: 'Inter', variant: 'variable', fallback: 'sans-serif' },
    italic: false,
    animation: 'dial',
    body: [
      'In 1996 Microsoft released Georgia and Verdana, drawn by Matthew Carter and hinted by Tom Rickner to be readable in the few pixels of a screen. Large x-heights, open shapes and generous spacing let them survive on low-resolution displays, and free distribution made them the web’s common faces.',
      'Screens got sharper and web fonts arrived, so any face could be sent to a browser. The next step was to make one file hold a whole family. OpenType font variations, announced in 2016 by Adobe, Apple, Google and Microsoft, let a font carry axes such as weight, width and optical size.',
      'A variable font interpolates between masters drawn by the designer, so the browser can set any weight from thin to black, or let the optical size follow the text size. Type became a range of shapes rather than a box of fixed styles.',
    ],
    truth: 'A single variable font can hold what used to take a whole shelf of font files.',
  },
];

/** "<n> moments · about <m> minutes read aloud" at 160 words a minute. */
export function momentsSummary(moments: readonly Moment[] = MOMENTS): string {
  const words = moments
    .flatMap((m) => [m.title, ...m.body, m.truth])
    .join(' ')
    .split(/\s+/)
    .filter(Boolean).length;
  return `${moments.length} moments · about ${Math.max(1, Math.round(words / 160))} minutes read aloud`;
}

/** The text read aloud for a moment: its title, its paragraphs and its truth line. */
export function momentText(m: Moment): string {
  return [`${m.title}.`, ...m.body, m.truth].join(' ');
}
