import { useEffect, useState } from "react";

/** Makes a hook for a heavy module: nothing until it was first needed and has loaded, then the module at once. */
export function lazyModule<Module>(load: () => Promise<Module>): (needed?: boolean) => Module | undefined {
  let loaded: Module | undefined;
  return function useModule(needed = true) {
    const [module, setModule] = useState(() => loaded);
    useEffect(() => {
      if (!needed || module) return;
      load().then((result) => setModule((loaded = result)), console.error);
    }, [needed, module]);
    return module;
  };
}
