import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { navigation } from "@/lib/platform/navigation";
import { useProject } from "@/lib/platform/project/store";
import { useToasts } from "@/lib/base/toasts";
import { SettingsModal } from "@/views/settings/SettingsModal";
import { installFakeBridge } from "./fake-bridge";
import { installScriptedService } from "./scripted-service";

export const PROJECT = { path: "/orchard", name: "orchard", trusted: true };

/** Scripts a back end and a service with a trusted project open; `show` then opens the settings on `page`. */
export function settingsOn(page: string) {
  const [bridge, service] = [installFakeBridge(), installScriptedService()];
  bridge.answer("rules_list", []).answer("skills_list", []);
  useProject.setState({ project: PROJECT });
  useToasts.setState({ toasts: [] });
  navigation.openSettings(page);
  return { bridge, service, show: () => render(<SettingsModal />) };
}

export const click = async (name: string | RegExp, role = "button") =>
  userEvent.click(await screen.findByRole(role, { name }));

/** The toasts shown so far, as "title: description". */
export const toastsShown = () =>
  useToasts
    .getState()
    .toasts.map(({ title, description }) => (description ? `${title}: ${description}` : title));
