import QtQuick
import Velmora

// The app's focus ring on a kit control (named for the kit's own tests).
//   control: the item whose focus counts (the parent by default; a search box passes its text field).
VFocusRing {
    objectName: "wsFocusRing"
}
