export function Figures({ items }: { items: { label?: string; value: string | number; detail?: string }[] }) {
  return (
    <div className="st-figures">
      {items.map(({ label, value, detail }) => (
        <div key={label ?? detail}>
          {label && <div className="st-muted">{label}</div>}
          <div className="st-title">{value}</div>
          {detail && <div className="st-muted">{detail}</div>}
        </div>
      ))}
    </div>
  );
}
