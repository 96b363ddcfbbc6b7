pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The period picker as a modal bottom sheet, on windows under 600 wide: white, top corners rounded by 16
// (24 for an as-on picker), a drag handle, up to the full height inside the safe area. It answers once, as
// it closes: the applied period as a map, or null.
//   pickerState (given by showFinalDateSelector before it opens), asOn.
BottomSheet {
    id: sheet
    objectName: "finalDatePickerSheet"
    property FinalDatePickerState pickerState: null
    property bool asOn: false
    property var result: null
    readonly property real frameMax: Math.max(0, (room - safeTop) * maxHeightRatio - handleSpace - bottomPadding)
    signal answered(var period)

    sheetColor: AppColors.pickerGround
    edgeColor: AppColors.border
    cornerRadius: asOn ? 24 : 16
    maxHeightRatio: 1
    dragHandle: true
    // Escape is the back gesture: the frame decides whether it closes.
    closePolicy: Popup.CloseOnPressOutside

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: OnbMotion.durationFor(150) } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: OnbMotion.durationFor(120) } }

    onClosed: {
        if (pickerState)
            pickerState.end()
        answered(result)
    }

    // The frame's own focus scope, as a Loader is one; made with the sheet (not deferred) so its parts have ids.
    contentItem: sheet.body
    readonly property Item body: FocusScope {
        implicitWidth: frameLoader.implicitWidth
        implicitHeight: frameLoader.implicitHeight
        focus: true
        BoundLoader {
            id: frameLoader
            anchors.fill: parent
            active: sheet.pickerState !== null
            // An as-on picker draws its own sheet of pages.
            sourceComponent: sheet.asOn ? asOnFrame : periodFrame
        }
    }

    Component {
        id: periodFrame
        FinalDatePickerFrame {
            pickerState: sheet.pickerState
            maxHeight: sheet.frameMax
            onCancelled: sheet.close()
            onApplied: (answer) => {
                sheet.result = answer
                sheet.close()
            }
        }
    }
    Component {
        id: asOnFrame
        FinalAsOnFrame {
            pickerState: sheet.pickerState
            maxHeight: sheet.frameMax
            onCancelled: sheet.close()
            onApplied: (answer) => {
                sheet.result = answer
                sheet.close()
            }
        }
    }
}
