import { Component, type ErrorInfo, type ReactNode } from "react";
import { ErrorState } from "./ErrorState";

const UNEXPLAINED = "An unexpected error occurred in the application shell.";

interface ErrorBoundaryState {
  message?: string;
}

/** Shows a failure to draw its children in their place, and reports it. */
export class ErrorBoundary extends Component<{ children: ReactNode }, ErrorBoundaryState> {
  override state: ErrorBoundaryState = {};

  static getDerivedStateFromError(error: unknown): ErrorBoundaryState {
    return { message: (error instanceof Error && error.message) || UNEXPLAINED };
  }

  override componentDidCatch(error: unknown, { componentStack }: ErrorInfo): void {
    const location = componentStack?.trim().split("\n")[0] || undefined;
    // The reporter loads only when it is needed: the boundary is part of the first frame.
    void import("@/lib/platform/errors").then(({ reportCaughtError }) =>
      reportCaughtError(error, {
        type: "ReactErrorBoundary",
        subType: "render",
        location,
        source: "boundary",
      }),
    );
  }

  override render(): ReactNode {
    const { message } = this.state;
    if (message === undefined) return this.props.children;
    return (
      <ErrorState
        title="Something went wrong"
        message={message}
        onRetry={() => this.setState({ message: undefined })}
      />
    );
  }
}
