import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// A card holding a titled list: the title with a trailing view beside it (or under it when narrow or with
// large text), an optional header, a divider, the rows as given, and an optional footer after a divider.
//   title; trailing, header, footer (Items or null); rows (the row views, also the default property).
OnbCard {
    id: root
    objectName: "qbListCard"
    property string title
    property Item trailing: null
    property Item header: null
    property Item footer: null
    default property alias rows: rowColumn.data
    readonly property bool stacked: QbKit.stackTitle(width, AppTypography.scale)
    padding: 0

    onTrailingChanged: if (trailing) trailing.parent = trailingSlot
    onHeaderChanged: if (header) header.parent = headerSlot
    onFooterChanged: if (footer) footer.parent = footerSlot

    Column {
        width: parent.width

        Item {
            objectName: "qbListCardTitleArea"
            width: parent.width
            height: 32 + (root.stacked ? titleText.height + (root.trailing ? 8 + trailingSlot.height : 0)
                                       : Math.max(titleText.height, trailingSlot.height))
            StyledText {
                id: titleText
                objectName: "qbListCardTitle"
                role: "reportSection"
                x: 16
                y: 16
                width: Math.max(0, root.stacked || !root.trailing ? parent.width - 32
                                                                   : trailingSlot.x - 8 - x)
                text: root.title
                lineHeight: roleStyle.lineHeight
                wrapMode: Text.Wrap
            }
            Item {
                id: trailingSlot
                objectName: "qbListCardTrailing"
                x: root.stacked ? 16 : parent.width - 16 - width
                y: root.stacked ? titleText.y + titleText.height + 8
                                : 16 + Math.round((Math.max(titleText.height, height) - height) / 2)
                width: root.trailing ? Math.min(root.trailing.implicitWidth, parent.width - 32) : 0
                height: root.trailing ? root.trailing.implicitHeight : 0
                Binding { target: root.trailing; property: "width"; value: trailingSlot.width; when: root.trailing !== null }
            }
        }
        Item {
            id: headerSlot
            objectName: "qbListCardHeader"
            visible: root.header !== null
            x: 16
            width: parent.width - 32
            height: root.header ? root.header.implicitHeight + 16 : 0
            Binding { target: root.header; property: "width"; value: headerSlot.width; when: root.header !== null }
        }
        Rectangle { objectName: "qbListCardDivider"; width: parent.width; height: 1; color: AppColors.border }
        Column {
            id: rowColumn
            objectName: "qbListCardRows"
            width: parent.width
        }
        Rectangle {
            objectName: "qbListCardDivider"
            visible: root.footer !== null
            width: parent.width
            height: 1
            color: AppColors.border
        }
        Item {
            id: footerSlot
            objectName: "qbListCardFooter"
            visible: root.footer !== null
            width: parent.width
            height: root.footer ? root.footer.implicitHeight : 0
            Binding { target: root.footer; property: "width"; value: footerSlot.width; when: root.footer !== null }
        }
    }
}
