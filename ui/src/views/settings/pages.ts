import type { ComponentType } from "react";
import type { IconName } from "@/views/ui";
import { AccountPage } from "./account/AccountPage";
import { PersonalizationPage } from "./account/PersonalizationPage";
import { PrivacyPage } from "./account/PrivacyPage";
import { ProfilePage } from "./account/ProfilePage";
import { AboutPanel } from "./application/AboutPanel";
import { BrowserUsePanel } from "./application/BrowserUsePanel";
import { CapabilitiesPage } from "./application/CapabilitiesPage";
import { DesktopPage } from "./application/DesktopPage";
import { GithubPanel } from "./application/GithubPanel";
import { MemoryPage } from "./application/MemoryPage";
import { PermissionsPage } from "./application/PermissionsPage";
import { RulesSkillsPanel } from "./customize/RulesSkillsPanel";
import { LocalModelsPanel } from "./local-models/LocalModelsPanel";
import { OrganizationPanel } from "./organization/OrganizationPanel";
import { UsageSettingsPanel } from "./usage/UsageSettingsPanel";
import { WorkspacePage } from "./workspace/WorkspacePage";

export const NAV_SECTIONS = ["Account", "Application"] as const;

export interface NavItem {
  id: string;
  label: string;
  icon: IconName;
  section: (typeof NAV_SECTIONS)[number];
  Page: ComponentType;
  /** The starts of the paths of the files whose texts the search finds on this page. */
  sources: readonly string[];
}

type Entry = [id: string, label: string, icon: IconName, Page: ComponentType, sources: string | string[]];

const ENTRIES: Record<NavItem["section"], Entry[]> = {
  Account: [
    ["profile-general", "Profile", "user", ProfilePage, "account/Profile"],
    ["personalization", "Personalization", "spark", PersonalizationPage, "account/Personalization"],
    ["workspace", "Workspace", "sliders", WorkspacePage, "workspace/"],
    ["usage", "Usage", "history", UsageSettingsPanel, "usage/"],
    ["organization", "Organization", "building", OrganizationPanel, "organization/"],
    ["privacy", "Privacy", "shield", PrivacyPage, "account/Privacy"],
    // The account page asks with the application's own sign-out confirmation.
    ["account", "Account", "logout", AccountPage, ["account/Account", "../ui/ask-confirm"]],
  ],
  Application: [
    ["app-general", "Desktop", "settings", DesktopPage, "application/Desktop"],
    ["local-models", "Local models", "database", LocalModelsPanel, "local-models/"],
    ["capabilities", "Capabilities", "activity", CapabilitiesPage, "application/Capabilities"],
    ["browser-use", "Browser use", "globe", BrowserUsePanel, "application/BrowserUse"],
    ["github", "GitHub", "branch", GithubPanel, "application/Github"],
    ["permissions", "Permissions & Policy", "lock", PermissionsPage, "application/Permissions"],
    ["memory", "Memory & Context", "book", MemoryPage, "application/Memory"],
    ["rules-skills", "Customize", "list", RulesSkillsPanel, "customize/"],
    ["about", "About", "help", AboutPanel, "application/About"],
  ],
};

export const NAV_ITEMS: NavItem[] = NAV_SECTIONS.flatMap((section) =>
  ENTRIES[section].map(([id, label, icon, Page, sources]) => ({
    id,
    label,
    icon,
    section,
    Page,
    sources: [sources].flat(),
  })),
);
