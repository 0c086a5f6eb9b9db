/** Whether every field of `change` already has its value in `state`, so that a store need tell nobody of it. */
export function changesNothing<T extends object>(state: T, change: Partial<T>): boolean {
  return Object.entries(change).every(([key, value]) => state[key as keyof T] === value);
}
