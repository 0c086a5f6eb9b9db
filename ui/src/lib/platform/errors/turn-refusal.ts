/** A turn or run that cannot start. `user_message` makes the error texts show the reason as it is. */
export class TurnRefusal extends Error {
  override name = "TurnRefusal";

  constructor(readonly user_message: string) {
    super(user_message);
  }
}
