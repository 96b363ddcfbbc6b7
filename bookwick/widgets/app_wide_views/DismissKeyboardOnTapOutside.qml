import QtQuick
import Velmora.AppWide

// Wraps the app's pages: a tap outside a focused text field takes its focus away (the keyboard goes),
// and the tap still reaches what was tapped.
Item {
    id: wrapper
    objectName: "dismissKeyboardOnTapOutside"
    default property alias content: holder.data
    KeyboardDismisser { window: wrapper.Window.window }
    Item { id: holder; anchors.fill: parent }
}
