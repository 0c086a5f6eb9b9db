import { useEffect, useState } from "react";
import {
  featureLabel,
  formatCost,
  loadUsageChart,
  loadUsageHistory,
  surfaceLabel,
  tokenBreakdown,
  type UsageChartSeries,
  type UsageEvent,
} from "@/lib/settings/account/usage";
import { useSettings } from "@/lib/settings";
import { EmptyState, IconButton, LoadingState, Popover, SegmentedControl, Select } from "@/views/ui";
import { Loaded, Section, useAsync } from "../parts";
import { UsageChart } from "./UsageChart";

const PAGE_SIZES = ["10", "15", "25"].map((value) => ({ value, label: value }));
const grouped = (count: number) => count.toLocaleString("en-US");
const rowRange = (page: number, limit: number, rows: number, total: number) =>
  rows === 0 ? "0–0" : `${(page - 1) * limit + 1}–${Math.min(total, page * limit)}`;

interface Breakdown {
  open: boolean;
  setOpen(open: boolean): void;
}

function TokenCell({ event, breakdown: { open, setOpen } }: { event: UsageEvent; breakdown: Breakdown }) {
  const direct = useSettings(({ app }) => app.directRouting);
  const tokens = tokenBreakdown(event);
  if (tokens.total === 0) return "—";
  const lines = {
    "Cache Read": tokens.cacheRead,
    "Cache Write": tokens.cacheWrite,
    ...(!direct && { "Zuvo Compressed": tokens.saved }),
    Input: tokens.input,
    Output: tokens.output,
    Total: tokens.total,
  };
  const [show, hide] = [() => setOpen(true), () => setOpen(false)];
  const keepFocus = (event: Event) => event.preventDefault();
  return (
    <>
      <Popover
        label="Tokens"
        side="top"
        className="usage-breakdown st-stack"
        open={open}
        onOpenChange={setOpen}
        onOpenAutoFocus={keepFocus}
        onCloseAutoFocus={keepFocus}
        trigger={
          <button
            className="st-link"
            onMouseEnter={show}
            onFocus={show}
            onMouseLeave={hide}
            onBlur={hide}
            onClick={(click) => {
              click.preventDefault();
              show();
            }}
          >
            {grouped(tokens.total)}
          </button>
        }
      >
        {Object.entries(lines).map(([label, count]) => (
          <div key={label} className="st-line">
            <span className="st-grow">{label}</span>
            {grouped(count)}
          </div>
        ))}
      </Popover>
      {!direct && tokens.optimizedPercent !== undefined && (
        <div className="st-muted">{tokens.optimizedPercent}% Token Optimized</div>
      )}
    </>
  );
}

function EventRow({ event, breakdown }: { event: UsageEvent; breakdown: Breakdown }) {
  return (
    <tr>
      <td>
        {featureLabel(event.feature)}
        <div className="st-muted">{event.modelTitle || event.model}</div>
        {event.parts
          ?.filter(({ feature }) => feature !== event.feature)
          .map((part, index) => (
            <div key={index} className="st-muted" title={formatCost(part.costUsdMicros)}>
              + {featureLabel(part.feature)}
            </div>
          ))}
      </td>
      <td>{surfaceLabel(event.surface)}</td>
      <td>
        <TokenCell event={event} breakdown={breakdown} />
      </td>
      <td>{formatCost(event.costUsdMicros)}</td>
      <td>
        {new Date(event.createdAt).toLocaleString("en-US", {
          dateStyle: "medium",
          timeStyle: "short",
          timeZone: "UTC",
        })}{" "}
        UTC
      </td>
    </tr>
  );
}

/**
 * One breakdown is open at a time; it closes when the window scrolls or changes size, and when the page
 * changes: a cell that goes away under the pointer never hears it leave.
 */
function useOpenBreakdown(page: string) {
  const [openId, setOpenId] = useState<string>();
  const [shownPage, setShownPage] = useState(page);
  if (shownPage !== page) {
    setShownPage(page);
    setOpenId(undefined);
  }
  useEffect(() => {
    if (openId === undefined) return;
    const close = () => setOpenId(undefined);
    window.addEventListener("scroll", close, true);
    window.addEventListener("resize", close);
    return () => {
      window.removeEventListener("scroll", close, true);
      window.removeEventListener("resize", close);
    };
  }, [openId]);
  return (id: string): Breakdown => ({
    open: openId === id,
    setOpen: (open) => setOpenId((before) => (open ? id : before === id ? undefined : before)),
  });
}

function RequestHistory() {
  // Every choice asks again, so a page that failed to load can be asked for once more.
  const [asked, setAsked] = useState({ page: 1, limit: 15, round: 0 });
  const ask = (page: number, limit: number) => setAsked(({ round }) => ({ page, limit, round: round + 1 }));
  const breakdownOf = useOpenBreakdown(`${asked.page} ${asked.limit}`);
  const history = useAsync(
    async () => ({ ...asked, ...(await loadUsageHistory(asked.page, asked.limit)) }),
    `${asked.page} ${asked.limit} ${asked.round}`,
  );
  return (
    <Loaded from={history}>
      {({ items, page, limit, total = items.length, totalPages = 1 }) =>
        total === 0 ? (
          <EmptyState icon="receipt">No usage yet.</EmptyState>
        ) : (
          <>
            <table className="st-table" aria-busy={history.loading}>
              <thead>
                <tr>
                  <th>Activity</th>
                  <th>Used in</th>
                  <th>Tokens</th>
                  <th>Cost</th>
                  <th>Date (UTC)</th>
                </tr>
              </thead>
              <tbody>
                {items.map((event) => (
                  <EventRow key={event.id} event={event} breakdown={breakdownOf(event.id)} />
                ))}
              </tbody>
            </table>
            <div className="st-line st-toolbar st-padded st-muted">
              <span>{`${rowRange(page, limit, items.length, total)} of ${total}`}</span>
              <Select
                label="Rows per page"
                value={String(limit)}
                options={PAGE_SIZES}
                disabled={history.loading}
                onChange={(size) => ask(1, Number(size))}
              />
              <IconButton
                icon="chev-l"
                label="Previous page"
                disabled={history.loading || page <= 1}
                onClick={() => ask(page - 1, limit)}
              />
              {page} / {totalPages}
              <IconButton
                icon="chev-r"
                label="Next page"
                disabled={history.loading || page >= totalPages}
                onClick={() => ask(page + 1, limit)}
              />
            </div>
          </>
        )
      }
    </Loaded>
  );
}

export function UsageSettingsPanel() {
  const [groupBy, setGroupBy] = useState<UsageChartSeries["groupBy"]>("model");
  const { data: chart, error, loading } = useAsync(() => loadUsageChart(groupBy), groupBy);
  const hasUsage = !error && chart?.days?.some((day) => day.dailyTotal > 0);
  return (
    <>
      <Section
        title="AI usage"
        description="What you have spent against your account limits, priced per model."
      />
      <Section
        title="Your usage"
        description="Your usage per day across this billing period."
        layout="form"
        action={
          <SegmentedControl
            label="Group by"
            value={groupBy}
            options={[
              { value: "model", label: "Model" },
              { value: "feature", label: "Usage type" },
            ]}
            onChange={setGroupBy}
          />
        }
      >
        {loading && <LoadingState />}
        {!loading &&
          (chart && hasUsage ? (
            <UsageChart chart={chart} />
          ) : (
            <EmptyState icon="activity">No usage in this billing period yet.</EmptyState>
          ))}
      </Section>
      <Section
        title="Request history"
        description="Every billed chat turn, web search, and image generation — tokens used and what they cost."
      >
        <RequestHistory />
      </Section>
    </>
  );
}
