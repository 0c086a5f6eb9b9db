import { create } from "zustand";
import { asList, isRecord } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";

const KEY = "zuvo_user_projects_v1";

export interface LocalProject {
  path: string;
  name: string;
  openedAt: number;
}

function isProject(value: unknown): value is LocalProject {
  return (
    isRecord(value) &&
    typeof value.path === "string" &&
    typeof value.name === "string" &&
    typeof value.openedAt === "number"
  );
}

/** The folders that the user has opened, in the order that the sidebar shows them. */
export const useLocalProjects = create(() => ({ projects: asList(readStoredJson(KEY)).filter(isProject) }));

const all = () => useLocalProjects.getState().projects;

function store(projects: LocalProject[]): void {
  useLocalProjects.setState({ projects });
  writeStoredJson(KEY, projects);
}

export const localProjects = {
  find: (path: string) => all().find((project) => project.path === path),
  mostRecent: (): LocalProject | undefined => all().toSorted((a, b) => b.openedAt - a.openedAt)[0],
  forget: (path: string) => store(all().filter((project) => project.path !== path)),

  /** A known project keeps its place, so the sidebar does not reshuffle at every opening. */
  remember(path: string, givenName?: string): void {
    const known = localProjects.find(path);
    const name = givenName?.trim() || known?.name || path.split("/").findLast(Boolean) || path;
    const entry = { path, name, openedAt: Date.now() };
    store(known ? all().map((project) => (project === known ? entry : project)) : [entry, ...all()]);
  },
};
