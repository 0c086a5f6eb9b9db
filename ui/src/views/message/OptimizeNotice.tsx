import { Notice, Switch } from "@/views/ui";

/** Offered under a local model's failure: the switch turns the device optimisation on and sends again. */
export function OptimizeNotice({ onOptimize }: { onOptimize: () => void }) {
  return (
    <Notice
      title="Optimize for your device"
      action={<Switch label="Optimize for your device and resend" checked={false} onChange={onOptimize} />}
    >
      Trims context and checks RAM — turns on and resends this message.
    </Notice>
  );
}
