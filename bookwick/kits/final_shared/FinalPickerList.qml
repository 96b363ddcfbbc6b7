pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A drop-down list of the calendar (months, years), drawn in the picker's palette.
//   model (a list of texts, or a count of numbers from numberFrom when numbered), currentIndex, activated(index).
ComboBox {
    id: list
    property bool numbered: false
    property int numberFrom: 0
    readonly property var style: AppTypography.plain(AppTypography.context, 14, 600, AppColors.ink)
    implicitHeight: Math.max(40, contentItem.implicitHeight + 16)
    font: style.font
    displayText: currentIndex >= 0 ? textAt(currentIndex) : ""
    Accessible.name: displayText

    background: Rectangle {
        radius: 10
        color: AppColors.card
        border.width: list.visualFocus ? 2 : 1
        border.color: list.visualFocus ? AppColors.accent : AppColors.border
    }
    function textAt(i) {
        return numbered ? String(numberFrom + i) : String(list.model[i])
    }

    contentItem: VText {
        leftPadding: 10
        rightPadding: list.indicator.width + 6
        verticalAlignment: Text.AlignVCenter
        text: list.displayText
        font: list.style.font
        color: list.style.color
        elide: Text.ElideRight
    }
    indicator: FinalPickerIcon {
        x: list.width - width - 8
        y: (list.height - height) / 2
        name: "chevron-down"
        size: 16
        color: AppColors.muted
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        width: ListView.view ? ListView.view.width : list.width
        highlighted: list.highlightedIndex === index
        contentItem: VText {
            text: list.textAt(entry.index)
            font: list.style.font
            color: entry.index === list.currentIndex ? AppColors.accent : AppColors.ink
        }
        background: Rectangle {
            color: entry.highlighted || entry.index === list.currentIndex ? AppColors.pickerAccentTint : AppColors.card
        }
    }
    popup: Popup {
        y: list.height + 2
        width: list.width
        implicitHeight: Math.min(contentItem.implicitHeight + 2, 300)
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: list.popup.visible ? list.delegateModel : null
            currentIndex: list.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
            Component.onCompleted: positionViewAtIndex(list.currentIndex, ListView.Center)
        }
        background: Rectangle {
            radius: 8
            color: AppColors.card
            border.width: 1
            border.color: AppColors.border
        }
    }
}
