import "./floating.css";

/** The class of a small bubble placed over the page by its owner, as the tooltips are. */
export const BUBBLE_CLASS = "ui-bubble";
