import { useEffect, useState } from "react";
import { appWindow } from "@/lib/platform/ipc/app-window";
import { listen } from "@/lib/platform/ipc/events";
import { IconButton } from "@/views/ui/IconButton";

export function WindowButtons() {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    const read = () => void appWindow.isMaximized().then(setMaximized);
    read();
    return listen("shell://resize", read);
  }, []);

  const toggle = () => appWindow.toggleMaximize().then(appWindow.isMaximized).then(setMaximized);
  return (
    <div className="window-buttons">
      <IconButton icon="minus" label="Minimize" onClick={appWindow.minimize} />
      <IconButton
        icon={maximized ? "copy" : "square"}
        label={maximized ? "Restore" : "Maximize"}
        className="window-size"
        onClick={toggle}
      />
      <IconButton icon="x" label="Close" className="window-close" onClick={appWindow.close} />
    </div>
  );
}
