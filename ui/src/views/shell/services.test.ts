import { expect, test } from "vitest";
import { useToasts } from "@/lib/base/toasts";
import { installFakeBridge } from "@/testing/fake-bridge";
import { tellOfPageCrash } from "./services";

test.each([
  [true, ["The page stopped unexpectedly and was loaded again"]],
  [false, []],
])("a page loaded after its process died says so (after a crash: %s)", async (crashed, titles) => {
  useToasts.setState({ toasts: [] });
  const bridge = installFakeBridge();
  bridge.afterCrash = Promise.resolve(crashed);
  tellOfPageCrash();
  await bridge.afterCrash;
  await Promise.resolve();
  expect(useToasts.getState().toasts.map((toast) => toast.title)).toEqual(titles);
});
