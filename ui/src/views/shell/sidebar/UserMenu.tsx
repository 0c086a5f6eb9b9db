import { lazy, Suspense, useRef, useState } from "react";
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
  // An item that opens a dialog leaves the focus to it: the dialog hands the focus on as it closes, and on the
  // menu's button a typed space would open the menu again.
  const opensDialog = useRef(false);
  const openingDialog = (open: () => void) => () => {
    opensDialog.current = true;
    open();
  };
  function onMenuClosed(event: Event): void {
    if (opensDialog.current) event.preventDefault();
    opensDialog.current = false;
  }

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
      <Menu
        trigger={trigger}
        className="user-menu"
        side="top"
        sideOffset={8}
        collisionPadding={12}
        onCloseAutoFocus={onMenuClosed}
      >
        <div className="user-identity">{identity}</div>
        <MenuSeparator />
        <MenuItem icon="sliders" onSelect={openingDialog(() => navigation.openSettings("personalization"))}>
          Personalization
        </MenuItem>
        <MenuItem
          icon="user-circle"
          onSelect={openingDialog(() => navigation.openSettings("profile-general"))}
        >
          Profile
        </MenuItem>
        <MenuItem icon="settings" onSelect={openingDialog(() => navigation.openSettings())}>
          Settings
        </MenuItem>
        <MenuItem icon="help" onSelect={openingDialog(() => setSupportOpen(true))}>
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
