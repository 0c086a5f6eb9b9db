const DATE = new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric", year: "numeric" });
const TIME = new Intl.DateTimeFormat("en-US", { hour: "numeric", minute: "2-digit" });

/** A moment as the window writes it wherever it shows a date with its time: "Dec 21, 2026 at 5:30 AM". */
export const dateAndTime = (moment: Date | number | string) =>
  `${DATE.format(new Date(moment))} at ${TIME.format(new Date(moment))}`;
