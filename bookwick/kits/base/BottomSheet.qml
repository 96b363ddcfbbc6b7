import QtQuick
import QtQuick.Controls
import Velmora

// A modal sheet rising from the bottom of the window, with rounded top corners, over a dimmed page. Open it
// through the dialog host like any dialog; the content is its contentItem. Escape and a press outside close
// it only while `dismissible`, and its bottom edge stays above an on-screen keyboard.
//   dismissible (true); maxWidth (760): wider windows centre it; maxHeightRatio (0.92) of the room left
//   between the safe area's top and the keyboard (1 lets it take the full height); sheetColor
//   (AppColors.surface), edgeColor (AppColors.divider), cornerRadius (18);
//   dragHandle (false): a handle on top that pulls the sheet down to close it while `dismissible`;
//   safeTop, safeBottom (0): the window's insets (status bar, home indicator) the sheet keeps clear of.
// Read-only: handleSpace, the height the handle takes above the content.
Popup {
    id: sheet
    property bool dismissible: true
    property real maxWidth: 760
    property real maxHeightRatio: 0.92
    property color sheetColor: AppColors.surface
    property color edgeColor: AppColors.divider
    property real cornerRadius: 18
    property bool dragHandle: false
    property real safeTop: 0
    property real safeBottom: 0
    readonly property real handleSpace: dragHandle ? 22 : 0
    // The on-screen keyboard's height (a test sets it to stand for one).
    property real keyboardHeight: Keyboard.height
    readonly property real room: parent ? parent.height - keyboardHeight : 0
    // How far the handle has pulled the sheet down.
    property real dragOffset: 0

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    topPadding: handleSpace
    // Above a keyboard the home indicator is hidden behind it.
    bottomPadding: keyboardHeight > 0 ? 0 : safeBottom
    closePolicy: dismissible ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    width: parent ? Math.min(parent.width, maxWidth) : 0
    height: Math.round(Math.min(implicitHeight, (room - safeTop) * maxHeightRatio))
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: Math.round(room - height + dragOffset)

    onClosed: dragOffset = 0

    background: Item {
        objectName: "bottomSheetPanel"
        Rectangle {
            anchors.fill: parent
            radius: sheet.cornerRadius
            color: sheet.sheetColor
            border.width: 1
            border.color: sheet.edgeColor
        }
        // The bottom corners stay square: the sheet meets the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Math.min(parent.height, sheet.cornerRadius + 2)
            color: sheet.sheetColor
            Rectangle { anchors.left: parent.left; width: 1; height: parent.height; color: sheet.edgeColor }
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: sheet.edgeColor }
        }
        Item {
            objectName: "bottomSheetHandle"
            visible: sheet.dragHandle
            width: parent.width
            height: sheet.handleSpace
            Rectangle {
                anchors.centerIn: parent
                width: 36
                height: 4
                radius: 2
                color: sheet.edgeColor
            }
            DragHandler {
                target: null
                enabled: sheet.dismissible
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: sheet.dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return
                    // Pulled down past a quarter of its height: close; else it settles back.
                    if (sheet.dragOffset > sheet.height / 4)
                        sheet.close()
                    else
                        sheet.dragOffset = 0
                }
            }
        }
    }
}
