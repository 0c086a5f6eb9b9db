import type { ITheme } from "@xterm/xterm";

const LIGHT_ABOVE = 0.6;

/** The emulator's own palette is made for dark backgrounds. */
const LIGHT_PALETTE: ITheme = {
  black: "#1f1f1f",
  red: "#c4302b",
  green: "#1a7f37",
  yellow: "#8a6100",
  blue: "#1f5fbf",
  magenta: "#8e3ba0",
  cyan: "#0f7c8a",
  white: "#6b6b6b",
  brightBlack: "#7a7a7a",
  brightRed: "#d6453d",
  brightGreen: "#2a9d4a",
  brightYellow: "#9a6f00",
  brightBlue: "#3a74d4",
  brightMagenta: "#a24fb5",
  brightCyan: "#1c93a3",
  brightWhite: "#3a3a3a",
};

function channelsOf(color: string): number[] {
  if (!color.startsWith("#")) return color.match(/[\d.]+/g)?.map(Number) ?? [];
  const digits = color.length === 4 ? color.slice(1).replace(/./g, "$&$&") : color.slice(1);
  return digits.match(/../g)?.map((pair) => parseInt(pair, 16)) ?? [];
}

function brightness(color: string): number {
  const [red = 0, green = 0, blue = 0] = channelsOf(color);
  return (0.299 * red + 0.587 * green + 0.114 * blue) / 255;
}

export function terminalTheme(token: (name: string) => string): ITheme {
  const background = token("--color-bg-inset") || "#100f0f";
  return {
    background,
    foreground: token("--color-fg") || "#f0ede8",
    cursor: token("--color-accent") || "#e89a60",
    selectionBackground: token("--color-bg-active") || "#332f2c",
    ...(brightness(background) > LIGHT_ABOVE && LIGHT_PALETTE),
  };
}
