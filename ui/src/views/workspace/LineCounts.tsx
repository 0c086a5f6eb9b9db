export function LineCounts({ plus, minus }: { plus: number; minus: number }) {
  if (plus + minus === 0) return null;
  return (
    <span className="ws-line-counts">
      {plus > 0 && <ins>+{plus}</ins>}
      {minus > 0 && <del>−{minus}</del>}
    </span>
  );
}
