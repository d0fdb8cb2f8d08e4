// The usual style name of each weight class, shared by catalogue faces and drawn designs.

export type WeightClass = 100 | 200 | 300 | 400 | 500 | 600 | 700 | 800 | 900;

export const WEIGHT_STYLE_NAMES: Readonly<Record<WeightClass, string>> = {
  100: 'Thin',
  200: 'ExtraLight',
  300: 'Light',
  400: 'Regular',
  500: 'Medium',
  600: 'SemiBold',
  700: 'Bold',
  800: 'ExtraBold',
  900: 'Black',
};

/** The style name of a weight class given as a number or as its digits; undefined for any other weight. */
export function weightStyleName(weight: number | string): string | undefined {
  return (WEIGHT_STYLE_NAMES as Record<string, string>)[String(weight)];
}
