import { lazy, Suspense, useState } from "react";
import { logOut } from "@/lib/platform/cloud";
import { navigation } from "@/lib/platform/navigation";
import { avatarLetter, displayName, settingsStore, useSettings } from "@/lib/settings";
import { askConfirm, Icon, LOGOUT_CONFIRM, Menu, MenuItem, MenuSeparator } from "@/views/ui";
import "./UserMenu.css";

const SupportDialog = lazy(async () => ({
  default: (await import("../support/SupportDialog")).SupportDialog,
}));

async function confirmLogOut(): Promise<void> {
  if (await askConfirm(LOGOUT_CONFIRM)) await logOut();
}

export function UserMenu() {
  const profile = useSettings((settings) => settings.profile);
  const isDark = useSettings((settings) => settings.theme === "dark");
  const [supportOpen, setSupportOpen] = useState(false);

  const identity = (
    <>
      <span className="user-avatar" aria-hidden>
        {avatarLetter(profile)}
      </span>
      <span className="truncate">{displayName(profile)}</span>
    </>
  );
  const trigger = (
    <button type="button" className="user-identity" aria-label="Account menu">
      {identity}
      <Icon name="chev-u" />
    </button>
  );

  return (
    <footer className="user-footer">
      <Menu trigger={trigger} className="user-menu" side="top" sideOffset={8} collisionPadding={12}>
        <div className="user-identity">{identity}</div>
        <MenuSeparator />
        <MenuItem icon="sliders" onSelect={() => navigation.openSettings("personalization")}>
          Personalization
        </MenuItem>
        <MenuItem icon="user-circle" onSelect={() => navigation.openSettings("profile-general")}>
          Profile
        </MenuItem>
        <MenuItem icon="settings" onSelect={() => navigation.openSettings()}>
          Settings
        </MenuItem>
        <MenuItem icon="help" onSelect={() => setSupportOpen(true)}>
          Support
        </MenuItem>
        <MenuItem
          icon={isDark ? "sun" : "moon"}
          onSelect={() => settingsStore.setAppearance({ theme: isDark ? "light" : "dark" })}
        >
          {isDark ? "Light mode" : "Dark mode"}
        </MenuItem>
        <MenuSeparator />
        <MenuItem icon="logout" danger onSelect={confirmLogOut}>
          Log out
        </MenuItem>
      </Menu>
      <Suspense>{supportOpen && <SupportDialog onClose={() => setSupportOpen(false)} />}</Suspense>
    </footer>
  );
}
