/** The views that follow the launch screen. They load behind it, so that the first frame waits for none of them. */
export { SignInScreen } from "./sign-in/SignInScreen";
export { Workspace } from "./Workspace";
export { WorkspaceControls } from "./WorkspaceControls";
export { OpenChatWatch } from "./OpenChatWatch";
