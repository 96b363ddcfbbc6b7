pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The period picker as a dialog, on windows from 600 wide: card-coloured, 480 wide, at most 88 % of the
// window's height (above a keyboard). It answers once, as it closes: the applied period as a map, or null.
//   pickerState (given by showFinalDateSelector before it opens), asOn.
Popup {
    id: dialog
    objectName: "finalDatePickerDialog"
    property FinalDatePickerState pickerState: null
    property bool asOn: false
    property var result: null
    // The on-screen keyboard's height (a test sets it to stand for one).
    property real keyboardHeight: Keyboard.height
    readonly property real room: parent ? parent.height - keyboardHeight : 0
    readonly property real maxHeight: Math.floor(room * 0.88)
    signal answered(var period)

    parent: Overlay.overlay
    modal: true
    focus: true
    padding: 0
    // Escape is the back gesture: the frame decides whether it closes.
    closePolicy: Popup.CloseOnPressOutside
    width: parent ? Math.min(480, parent.width) : 480
    height: Math.min(implicitHeight, maxHeight)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: Math.round((room - height) / 2)

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: OnbMotion.durationFor(150) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: OnbMotion.durationFor(120) } }

    onClosed: {
        if (pickerState)
            pickerState.end()
        answered(result)
    }

    background: Rectangle {
        objectName: "finalDatePickerPanel"
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
    }

    // The frame's own focus scope, as a Loader is one; made with the dialog (not deferred) so its parts have ids.
    contentItem: dialog.body
    readonly property Item body: FocusScope {
        implicitWidth: frameLoader.implicitWidth
        implicitHeight: frameLoader.implicitHeight
        focus: true
        BoundLoader {
            id: frameLoader
            anchors.fill: parent
            active: dialog.pickerState !== null
            // An as-on picker draws its own sheet of pages.
            sourceComponent: dialog.asOn ? asOnFrame : periodFrame
        }
    }

    Component {
        id: periodFrame
        FinalDatePickerFrame {
            pickerState: dialog.pickerState
            maxHeight: dialog.maxHeight
            bottomRadius: 15
            onCancelled: dialog.close()
            onApplied: (answer) => {
                dialog.result = answer
                dialog.close()
            }
        }
    }
    Component {
        id: asOnFrame
        FinalAsOnFrame {
            pickerState: dialog.pickerState
            maxHeight: dialog.maxHeight
            bottomRadius: 15
            onCancelled: dialog.close()
            onApplied: (answer) => {
                dialog.result = answer
                dialog.close()
            }
        }
    }
}
