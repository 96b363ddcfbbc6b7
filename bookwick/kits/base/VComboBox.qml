pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The house drop-down. The platform style draws its box and list light and at its own text size whatever
// the app's theme and text scale; this one draws them in the theme, its text at the text scale.
//   As ComboBox: model, textRole, valueRole, currentIndex, activated(index); font: 14 at the text scale unless told.
ComboBox {
    id: box
    font.family: AppTypography.family
    font.pixelSize: 14 * AppTypography.scale
    implicitHeight: Math.max(40, contentItem.implicitHeight + 16)

    background: Rectangle {
        implicitWidth: 120
        radius: 10
        color: AppColors.raisedSurface
        border.width: box.visualFocus ? 2 : 1
        border.color: box.visualFocus ? AppColors.focusRing : AppColors.raisedBorder
    }
    contentItem: VText {
        leftPadding: 12
        rightPadding: box.indicator.width + 14
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        font: box.font
        color: AppColors.text
        elide: Text.ElideRight
        opacity: box.enabled ? 1 : 0.5
    }
    indicator: VText {
        x: box.width - width - 12
        y: (box.height - height) / 2
        text: "▾"
        font.family: "DejaVu Sans"
        font.pixelSize: box.font.pixelSize
        color: AppColors.mutedText
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === index
        contentItem: VText {
            text: box.textAt(entry.index)
            font: box.font
            color: entry.index === box.currentIndex ? AppColors.brandInk : AppColors.text
            wrapMode: Text.Wrap
        }
        background: Rectangle {
            color: entry.highlighted || entry.pressed ? AppColors.pillBg : AppColors.raisedSurface
        }
    }
    popup: Popup {
        y: box.height + 2
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight + 2, 320)
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            radius: 8
            color: AppColors.raisedSurface
            border.width: 1
            border.color: AppColors.raisedBorder
        }
    }
}
