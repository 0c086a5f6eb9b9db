// Written by tests/flows/interface_contract.test.cpp: the failures that the page tells apart
// by their words, as the back end sends them. Run that test with ZUVO_TEST_WRITE_GENERATED=1
// to write it again.
export const BACK_END_FAILURES = {
  expiredQuestion: {
    type: "NotFound",
    message: "No pending question for ask in run 9b2f4c1e-6d3a-4f5b-8c7d-0e1f2a3b4c5d",
  },
  expiredSession: {
    type: "NotAuthorized",
    message: "Session expired — sign in again",
  },
  missingFile: {
    type: "NotAuthorized",
    message: "IO Error: No such file or directory (os error 2)",
  },
  refusedAnswer: {
    type: "Internal",
    message: "Invalid answer: send answers or skipped",
  },
  signedOut: {
    type: "ZUVO_AUTH_UNAUTHORIZED",
    message: "Unauthorized: no active session — sign in to continue",
  },
  vanishedFolder: {
    type: "NotFound",
    message: "/zuvo-gone/project is no longer on disk — reopen the folder to continue.",
  },
} as const;
