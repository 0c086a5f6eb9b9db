import { useState } from "react";
import { dateAndTime } from "@/lib/base/moments";
import { type AccountDevice, devices, platformName } from "@/lib/settings/account/personalization";
import { logOut, signOut } from "@/lib/platform/cloud";
import { navigation } from "@/lib/platform/navigation";
import { askConfirm, Badge, Button, LoadingState, LOGOUT_CONFIRM, useAction } from "@/views/ui";
import { confirmDanger, Mark, Problem, Row, Section, useAsync } from "../parts";

function leave(end: () => Promise<void>): Promise<void> {
  navigation.closeSettings();
  return end();
}

export function AccountPage() {
  const list = useAsync(devices.list);
  const { busy, error, run } = useAction();
  const [leavingId, setLeavingId] = useState<string>();
  const failure = error ?? list.error;

  async function forceLogout(device: AccountDevice): Promise<void> {
    if (!(await confirmDanger("Sign this device out?", "It will need to log in again.", "Sign out"))) return;
    setLeavingId(device.id);
    await run(async () => ((await devices.signOut(device))?.current ? leave(signOut) : list.reload()));
  }

  return (
    <>
      <Problem text={failure && `Could not load devices: ${failure}`} />
      <Section title="Devices">
        {list.loading && !list.data && <LoadingState />}
        {list.data?.length === 0 && <p className="st-muted st-padded">No active devices.</p>}
        {list.data?.map((device) => (
          <Row
            key={device.id}
            leading={<Mark icon={device.kind === "web" ? "globe" : "monitor"} />}
            label={device.isCurrent ? "This device" : device.name}
            chips={<Badge tone="success">Active</Badge>}
            summary={`${platformName(device.platform)} · Last login ${dateAndTime(device.lastLoginAt)}`}
          >
            {!device.isCurrent && (
              <Button disabled={busy} onClick={() => forceLogout(device)}>
                {busy && leavingId === device.id ? "Signing out…" : "Force logout"}
              </Button>
            )}
          </Row>
        ))}
      </Section>
      <Section>
        <Row
          label="Sign out of Zuvo"
          summary="Sign out on this device. Your other sessions will stay signed in."
        >
          <Button variant="danger" onClick={async () => (await askConfirm(LOGOUT_CONFIRM)) && leave(logOut)}>
            Sign out
          </Button>
        </Row>
      </Section>
    </>
  );
}
