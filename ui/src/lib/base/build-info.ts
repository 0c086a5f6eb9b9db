export const APP_VERSION: string = import.meta.env.VITE_ZUVO_VERSION;
export const BUILD_SHA: string = import.meta.env.VITE_ZUVO_BUILD_SHA || "unknown";
