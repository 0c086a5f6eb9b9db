import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { Child, type Environment } from "./child.ts";
import { eventually } from "./eventually.ts";

const DRAG_SOURCE = path.join(import.meta.dirname, "drag-source.c");
const JOURNEY_BUILD = path.join(import.meta.dirname, "../../../build/journeys");

/** Builds the program that drags a file, again whenever its source is newer. */
async function buildDragSource(): Promise<string> {
  const program = path.join(JOURNEY_BUILD, "drag-source");
  const built = fs.statSync(program, { throwIfNoEntry: false })?.mtimeMs ?? 0;
  if (built > fs.statSync(DRAG_SOURCE).mtimeMs) return program;
  fs.mkdirSync(JOURNEY_BUILD, { recursive: true });
  const run = promisify(execFile);
  const { stdout: flags } = await run("pkg-config", ["--cflags", "--libs", "gtk+-3.0"]);
  // Journeys run side by side, so each builds its own copy and renames it into place.
  const own = `${program}.${process.pid}`;
  await run("cc", ["-o", own, DRAG_SOURCE, ...flags.trim().split(/\s+/)]);
  fs.renameSync(own, program);
  return program;
}

// No service can be activated on this bus, so nothing installed on the machine takes part.
const BUS_CONFIGURATION = `<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>`;

/** A user's desktop session: a scratch HOME, a display, a window manager, a bus and a recording browser. */
export class Desktop {
  readonly home = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), "zuvo-journey-")));
  readonly env: Environment = {
    HOME: this.home,
    PATH: process.env.PATH ?? "/usr/bin:/bin",
    SHELL: "/bin/bash",
    LANG: "C.UTF-8",
    XDG_RUNTIME_DIR: path.join(this.home, ".run"),
    NO_AT_BRIDGE: "1",
    GTK_USE_PORTAL: "0",
    GSETTINGS_BACKEND: "memory",
  };
  private readonly children: Child[] = [];

  static async start(): Promise<Desktop> {
    const desktop = new Desktop();
    fs.mkdirSync(desktop.env.XDG_RUNTIME_DIR, { mode: 0o700 });
    desktop.write(".env", "");
    desktop.installBrowser();

    const display = desktop.spawn("Xvfb", [
      "-displayfd",
      "1",
      "-screen",
      "0",
      "1600x1000x24",
      "-nolisten",
      "tcp",
      "-noreset",
    ]);
    const bus = desktop.spawn("dbus-daemon", [
      "--print-address",
      `--config-file=${desktop.write(".bus.conf", BUS_CONFIGURATION)}`,
    ]);
    desktop.env.DISPLAY = `:${await display.nextLine()}`;
    desktop.env.DBUS_SESSION_BUS_ADDRESS = await bus.nextLine();
    await desktop.spawn("openbox", ["--sm-disable", "--startup", "echo ready"]).nextLine();
    return desktop;
  }

  /** Starts a program in this session. It is ended with the session. */
  spawn(program: string, args: string[] = [], env: Environment = {}): Child {
    const child = new Child(program, args, { ...this.env, ...env }, this.home);
    this.children.push(child);
    return child;
  }

  async run(program: string, ...args: string[]): Promise<string> {
    const { stdout } = await promisify(execFile)(program, args, { env: this.env, cwd: this.home });
    return stdout.trim();
  }

  /** Writes a file under HOME and gives its full path. */
  write(relative: string, content: string | Uint8Array, mode?: number): string {
    const file = path.join(this.home, relative);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, content, { mode });
    return file;
  }

  read(relative: string): string {
    return fs.readFileSync(path.resolve(this.home, relative), "utf8");
  }

  /** The addresses that were handed to the system's browser, oldest first. */
  openedLinks(): string[] {
    return this.read(".links").split("\n").filter(Boolean);
  }

  /** The id of the visible window whose title matches, or "". */
  windowTitled(pattern: string): Promise<string> {
    return this.run("xdotool", "search", "--onlyvisible", "--name", pattern).catch(() => "");
  }

  /** Gives the application's window this size, as a user who drags its corner would. */
  async resizeWindow(width: number, height: number): Promise<void> {
    await this.run(
      "xdotool",
      "search",
      "--name",
      "^Zuvo AI$",
      "windowsize",
      "--sync",
      "%@",
      `${width}`,
      `${height}`,
    );
  }

  /** The id of the application's visible dialog, such as a file dialog, or "". */
  async fileDialog(): Promise<string> {
    // A dialog without a title of its own carries the application's name, so only its owner tells it apart.
    const shown = await this.run("xdotool", "search", "--onlyvisible", "--classname", "zuvo").catch(() => "");
    for (const id of shown.split("\n").filter(Boolean)) {
      const owner = await this.run("xprop", "-id", id, "WM_TRANSIENT_FOR").catch(() => "");
      if (owner.includes("window id")) return id;
    }
    return "";
  }

  /** A window's place and size on the screen. */
  async windowBox(window: string): Promise<{ x: number; y: number; width: number; height: number }> {
    // Not xdotool's: for a window in a frame of the window manager's, it adds the frame's offset twice.
    const geometry = await this.run("xwininfo", "-id", window);
    const at = (field: string) => Number(new RegExp(`^\\s*${field}:\\s*(-?\\d+)$`, "m").exec(geometry)?.[1]);
    return {
      x: at("Absolute upper-left X"),
      y: at("Absolute upper-left Y"),
      width: at("Width"),
      height: at("Height"),
    };
  }

  /** Answers the system's file dialog, as a user who pastes a path would. */
  async chooseInFileDialog(file: string): Promise<void> {
    // The dialog completes a name for as long as only one fits, which would lead into a folder's sub-folder.
    if (fs.statSync(file, { throwIfNoEntry: false })?.isDirectory())
      fs.mkdirSync(`${file}-too`, { recursive: true });
    const dialog = await eventually("a file dialog", () => this.fileDialog());
    await this.run("xdotool", "windowactivate", "--sync", dialog);
    // Typed keys race with the dialog's own completion; a paste arrives whole.
    const clipboard = await this.copy(file);
    await this.run("xdotool", "key", "ctrl+l", "ctrl+a", "ctrl+v", "sleep", "0.3");
    await eventually("the file dialog to close", async () => {
      if ((await this.run("xdotool", "getactivewindow")) === dialog)
        await this.run("xdotool", "key", "Return", "sleep", "0.3");
      return !(await this.fileDialog());
    });
    await clipboard.stop();
  }

  /** Puts text, or content of another type, on the clipboard, where it stays until the returned program ends. */
  async copy(content: string | Uint8Array, type?: string): Promise<Child> {
    const file = this.write(".clipboard", content);
    const target = type ? ["-target", type] : [];
    const owner = this.spawn("xclip", ["-quiet", "-selection", "clipboard", ...target, file]);
    const offered = () => this.run("xclip", "-o", "-selection", "clipboard", "-target", "TARGETS");
    await eventually("the clipboard", async () =>
      type
        ? (await offered()).split("\n").includes(type)
        : (await this.run("xclip", "-o", "-selection", "clipboard")) === content,
    );
    return owner;
  }

  /** Drags a file from another program's window and lets it go at this point of the screen. */
  async dragFile(file: string, to: { x: number; y: number }): Promise<void> {
    const source = this.spawn(await buildDragSource(), [pathToFileURL(file).href]);
    await source.until("ready");
    const corner = await this.windowPlace(
      await eventually("the drag source", () => this.windowTitled("^Drag source$")),
    );
    const from = { x: corner.x + 50, y: corner.y + 50 };
    await this.run("xdotool", "mousemove", `${from.x}`, `${from.y}`, "mousedown", "1");
    // GTK starts a drag once the pointer has moved a little, and the target hears of it only while it moves.
    for (let step = 1; step <= 10; step++) {
      const [x, y] = [from.x + ((to.x - from.x) * step) / 10, from.y + ((to.y - from.y) * step) / 10];
      await this.run("xdotool", "mousemove", `${Math.round(x)}`, `${Math.round(y)}`, "sleep", "0.05");
    }
    // On a busy machine the source can take the button's press late, and start the drag after the last move
    // was made: a move over the target once the drag is known to run tells the target where it stands.
    await source.until("dragging");
    await this.run("xdotool", "mousemove", `${to.x + 1}`, `${to.y}`, "sleep", "0.1");
    await this.run("xdotool", "mousemove", `${to.x}`, `${to.y}`, "sleep", "0.2", "mouseup", "1");
    // The target asks the source for the file only after the drop, so the source must outlive it.
    await source.until("ended");
    await source.stop();
  }

  /** How light the screen is in the middle of the box, from 0 for black to 1 for white. */
  async lightnessInTheMiddle(box: { x: number; y: number; width: number; height: number }): Promise<number> {
    const picture = await this.capture({
      x: box.x + box.width / 2,
      y: box.y + box.height / 2,
      width: 40,
      height: 40,
    });
    return Number(
      await this.run("convert", picture, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"),
    );
  }

  /** How light the lightest row of pixels in a part of the screen is on average, from 0 for black to 1 for white. */
  async lightestRowOf(part: { x: number; y: number; width: number; height: number }): Promise<number> {
    const picture = await this.capture(part);
    const rows = ["-scale", `1x${Math.round(part.height)}!`];
    return Number(
      await this.run("convert", picture, "-colorspace", "Gray", ...rows, "-format", "%[fx:maxima]", "info:"),
    );
  }

  private async capture(part: { x: number; y: number; width: number; height: number }): Promise<string> {
    const picture = path.join(this.home, "part.png");
    const [x, y, width, height] = [part.x, part.y, part.width, part.height].map(Math.round);
    await this.run("import", "-window", "root", "-crop", `${width}x${height}+${x}+${y}`, picture);
    return picture;
  }

  /** The screen position of the top left corner of a window's content. */
  async windowPlace(window: string): Promise<{ x: number; y: number }> {
    const { x, y } = await this.windowBox(window);
    return { x, y };
  }

  async stop(): Promise<void> {
    for (const child of this.children.reverse()) await child.stop();
    fs.rmSync(this.home, { recursive: true, force: true, maxRetries: 5 });
  }

  /** Leaves the session with no program at all for web links, the recording browser included. */
  removeBrowser(): void {
    this.write(".config/mimeapps.list", "[Default Applications]\n");
    for (const folder of ["/usr/share/applications", "/usr/local/share/applications"]) {
      if (!fs.existsSync(folder)) continue;
      for (const entry of fs.readdirSync(folder, { withFileTypes: true, recursive: true })) {
        const file = path.join(entry.parentPath, entry.name);
        if (!entry.isFile() || !fs.readFileSync(file, "utf8").includes("x-scheme-handler/http")) continue;
        // An entry of the same name in the user's own folder hides the system's.
        this.write(
          path.join(".local/share/applications", path.relative(folder, file)),
          "[Desktop Entry]\nHidden=true\n",
        );
      }
    }
  }

  private installBrowser(): void {
    const recorder = this.write(".browser", `#!/bin/sh\necho "$1" >> "${this.write(".links", "")}"\n`, 0o755);
    const types = ["http", "https", "mailto"]
      .map((scheme) => `x-scheme-handler/${scheme}`)
      .concat("inode/directory");
    this.write(
      ".local/share/applications/browser.desktop",
      `[Desktop Entry]\nType=Application\nName=Browser\nExec=${recorder} %u\n`,
    );
    this.write(
      ".config/mimeapps.list",
      ["[Default Applications]", ...types.map((type) => `${type}=browser.desktop`), ""].join("\n"),
    );
  }
}
