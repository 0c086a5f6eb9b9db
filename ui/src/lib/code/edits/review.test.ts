import { beforeEach, expect, it } from "vitest";
import { setReview, useEditReview } from "./review";

beforeEach(() => useEditReview.setState({}, true));

it("keeps only the newest thousand reviews, a review given again counting as new", () => {
  for (let edit = 0; edit < 1200; edit++) setReview(`edit-${edit}`, "kept");
  setReview("edit-100", "undone");
  setReview("edit-1200", "kept");

  const reviews = useEditReview.getState();
  expect(Object.keys(reviews)).toHaveLength(1000);
  expect(reviews["edit-201"]).toBeUndefined();
  expect(reviews["edit-202"]).toBe("kept");
  expect(reviews["edit-100"]).toBe("undone");
  expect(reviews["edit-1200"]).toBe("kept");
});
