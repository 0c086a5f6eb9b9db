export function Logo({ size = 16 }: { size?: number }) {
  return <img src="/zuvo-logo.png" alt="Zuvo AI" width={size} height={size} draggable={false} />;
}
