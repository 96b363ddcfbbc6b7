import QtQuick
import Velmora
import Velmora.Report

// A card without inner padding: the title in the section style, an optional caption beside it (under it when
// the state says the row is too narrow), a divider, the rows with dividers between them, and an optional
// footer after a divider.
//   title, caption, captionBeside, rows (children), footer (an Item or null), name.
OnbCard {
    id: card
    padding: 0
    property string title
    property string caption: ""
    property bool captionBeside: true
    property string name: ""
    default property alias rows: rowColumn.data
    property Item footer: null
    objectName: name

    Column {
        width: parent.width
        Item {
            width: parent.width
            implicitHeight: head.implicitHeight + 32
            height: implicitHeight
            Item {
                id: head
                x: 16
                y: 16
                width: parent.width - 32
                implicitHeight: card.captionBeside ? Math.max(titleText.implicitHeight, captionText.implicitHeight)
                                                   : titleText.implicitHeight + (captionText.text ? captionText.implicitHeight + 2 : 0)
                VText {
                    id: titleText
                    objectName: card.name + "-title"
                    readonly property var style: OnbPalette.reportSection(OnbPalette.context)
                    width: card.captionBeside ? Math.max(0, head.width - captionText.width - 12) : head.width
                    wrapMode: Text.Wrap
                    text: card.title
                    font: style.font
                    color: style.color
                }
                VText {
                    id: captionText
                    objectName: card.name + "-caption"
                    readonly property var style: OnbPalette.caption(OnbPalette.context)
                    width: card.captionBeside ? Math.min(implicitWidth, head.width / 2) : head.width
                    x: card.captionBeside ? head.width - width : 0
                    y: card.captionBeside ? (titleText.implicitHeight - implicitHeight) / 2 : titleText.implicitHeight + 2
                    horizontalAlignment: card.captionBeside ? Text.AlignRight : Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: card.caption
                    font: style.font
                    color: style.color
                    visible: text !== ""
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
        Column {
            id: rowColumn
            width: parent.width
        }
        Rectangle { width: parent.width; height: 1; color: OnbPalette.border; visible: card.footer !== null }
        Item {
            id: footerSlot
            width: parent.width
            height: card.footer ? card.footer.implicitHeight : 0
            visible: card.footer !== null
        }
    }
    onFooterChanged: if (footer) { footer.parent = footerSlot; footer.width = Qt.binding(() => footerSlot.width) }
}
