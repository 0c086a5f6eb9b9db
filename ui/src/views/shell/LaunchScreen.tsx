import { LoadingState } from "@/views/ui/LoadingState";
import { Logo } from "@/views/ui/Logo";

export function LaunchScreen() {
  return (
    <section className="launch-screen" aria-label="Loading application">
      <Logo size={40} />
      <LoadingState />
    </section>
  );
}
