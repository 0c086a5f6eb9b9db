// The kit's style sheets, in the order that the cascade was written for. The entry script loads them all, as the
// first frame draws only a few of the kit's components and the rest load later: a sheet that came with its
// component would then follow the sheets of the views that restyle it.
import "./Icon.css";
import "./Spinner.css";
import "./Button.css";
import "./Checkbox.css";
import "./Modal.css";
import "./tones.css";
import "./ConfirmDialog.css";
import "./Badge.css";
import "./floating.css";
import "./Menu.css";
import "./IconButton.css";
import "./Dialog.css";
import "./EmptyState.css";
import "./Field.css";
import "./Input.css";
import "./Kbd.css";
import "./LoadingState.css";
import "./Notice.css";
import "./Popover.css";
import "./ProgressBar.css";
import "./ResizeHandle.css";
import "./SegmentedControl.css";
import "./Select.css";
import "./Switch.css";
import "./Tabs.css";
import "./ToastProvider.css";
import "./TooltipLayer.css";
