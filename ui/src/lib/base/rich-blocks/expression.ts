// Evaluates the arithmetic that plots and calculators are given. Nothing here can run code.

const MAX_TOKENS = 400;
const TOKEN = /(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?|[a-z_]\w*|\S/gi;

const { abs, sqrt, round, floor, ceil, min, max, pow, exp, sin, cos, tan } = Math;
const FUNCTIONS = new Map<string, (...values: number[]) => number>(
  Object.entries({
    abs,
    sqrt,
    round,
    floor,
    ceil,
    min,
    max,
    pow,
    exp,
    sin,
    cos,
    tan,
    log: Math.log10,
    ln: Math.log,
  }),
);
const CONSTANTS = new Map(Object.entries({ pi: Math.PI, e: Math.E }));

/** NaN for anything that is not a finite result. */
export function evaluate(expression: string, variables: Readonly<Record<string, number>>): number {
  const tokens: string[] = expression.match(TOKEN) ?? [];
  if (tokens.length > MAX_TOKENS) return NaN;
  let at = 0;
  let wellFormed = true;
  const take = (token: string) => tokens[at] === token && ++at > 0;
  const invalid = () => ((wellFormed = false), NaN);

  function sum(): number {
    let value = product();
    for (;;) {
      if (take("+")) value += product();
      else if (take("-")) value -= product();
      else return value;
    }
  }

  function product(): number {
    let value = signed();
    for (;;) {
      if (take("*")) value *= signed();
      else if (take("/")) value /= signed();
      else if (take("%")) value %= signed();
      else return value;
    }
  }

  function signed(): number {
    if (take("-")) return -signed();
    if (take("+")) return signed();
    const base = atom();
    return take("^") ? base ** signed() : base;
  }

  function call(name: string): number {
    const values = [sum()];
    while (take(",")) values.push(sum());
    const apply = FUNCTIONS.get(name.toLowerCase());
    return apply && take(")") ? apply(...values) : invalid();
  }

  function atom(): number {
    const token = tokens[at++] ?? "";
    if (token === "(") {
      const value = sum();
      return take(")") ? value : invalid();
    }
    if (/^\.?\d/.test(token)) return Number(token);
    if (take("(")) return call(token);
    return (
      (Object.hasOwn(variables, token) ? variables[token] : CONSTANTS.get(token.toLowerCase())) ?? invalid()
    );
  }

  const result = sum();
  return wellFormed && at === tokens.length && Number.isFinite(result) ? result : NaN;
}
