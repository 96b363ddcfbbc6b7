import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A choice row of the picker: at least 52 high, a radio circle, the label (bold when selected), its detail
// beside it (right-aligned) or below it, and an optional view at the end. A selected row is tinted; every
// row but the last has a bottom border. Not live and not selected it is drawn faint.
//   label, detail, detailBelow, selected, last, live (it takes taps), tap(), trailing (an Item).
Rectangle {
    id: row
    property string label
    property string detail
    property bool detailBelow: false
    property bool selected: false
    property bool last: false
    property bool live: false
    signal tap()
    property alias trailing: trailingSlot.data
    readonly property var labelStyle: AppTypography.plain(AppTypography.context, 14.5, selected ? 700 : 500,
                                                       AppColors.ink)
    readonly property var detailStyle: AppTypography.plain(AppTypography.context, 13, selected ? 600 : 400,
                                                        selected ? AppColors.accent : AppColors.muted)
    readonly property real textLeft: 16 + 22 + 12
    readonly property real textRight: width - 16 - (trailingSlot.width > 0 ? trailingSlot.width + 8 : 0)
    // Beside: the label takes what the detail leaves; a detail too wide for that goes below.
    readonly property bool besideFits: !detailBelow && detail !== ""
                                       && labelText.implicitWidth + 12 + detailText.implicitWidth <= textRight - textLeft
    readonly property bool below: detail !== "" && !besideFits

    implicitHeight: Math.max(52, textColumn.height + 20)
    color: selected ? AppColors.pickerAccentTint : "transparent"
    opacity: !live && !selected ? 0.45 : 1
    Accessible.role: Accessible.RadioButton
    Accessible.name: detail === "" ? label : label + ", " + detail
    Accessible.checked: selected

    FinalPickerRadio {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        selected: row.selected
    }
    Column {
        id: textColumn
        x: row.textLeft
        width: row.textRight - row.textLeft
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Item {
            width: parent.width
            height: Math.max(labelText.height, row.besideFits ? detailText.height : 0)
            VText {
                id: labelText
                objectName: "finalPickerRowLabel"
                width: row.besideFits ? Math.min(implicitWidth, parent.width - detailText.implicitWidth - 12)
                                      : parent.width
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: row.label
                font: row.labelStyle.font
                color: row.labelStyle.color
            }
            VText {
                id: detailText
                objectName: "finalPickerRowDetail"
                visible: row.besideFits
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.detail
                font: row.detailStyle.font
                color: row.detailStyle.color
            }
        }
        VText {
            objectName: "finalPickerRowDetailBelow"
            visible: row.below
            width: parent.width
            wrapMode: Text.Wrap
            text: row.detail
            font: row.detailStyle.font
            color: row.detailStyle.color
        }
    }
    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
        z: 2
    }
    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.border
    }
    VTapArea {
        enabled: row.live
        onTapped: row.tap()
    }
}
