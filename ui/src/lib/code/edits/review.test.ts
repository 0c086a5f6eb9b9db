import { beforeEach, expect, it } from "vitest";
import { readStoredJson } from "@/lib/base/storage";
import { installMemoryStorage } from "@/testing";
import { setReview, useEditReview } from "./review";

beforeEach(() => useEditReview.setState({}, true));

it("stores only the newest thousand reviews, a review given again counting as new, and forgets none in memory", () => {
  installMemoryStorage();
  for (let edit = 0; edit < 1200; edit++) setReview(`edit-${edit}`, "kept");
  setReview("edit-100", "undone");
  setReview("edit-1200", "kept");

  const stored = readStoredJson("zuvo.editReview") as Record<string, string>;
  expect(Object.keys(stored)).toHaveLength(1000);
  expect(stored["edit-201"]).toBeUndefined();
  expect(stored["edit-202"]).toBe("kept");
  expect(stored["edit-100"]).toBe("undone");
  expect(stored["edit-1200"]).toBe("kept");
  const reviews = useEditReview.getState();
  expect(Object.keys(reviews)).toHaveLength(1201);
  expect(reviews["edit-0"]).toBe("kept");
});
