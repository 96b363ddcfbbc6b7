pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// "Needs attention": the exceptions worth opening. Only the decline tile opens anything, and only when the
// host gives the deck somewhere to open it.
OnbCard {
    id: root
    objectName: "sales-needs-attention"
    property bool declineGiven: false
    signal openDecline()
    readonly property var ctx: AppTypography.context

    component Tile: Rectangle {
        id: tile
        property string mark
        property bool falling: false
        property string title
        property string line
        property bool tappable: false
        signal tapped()
        width: parent ? parent.width : 0
        height: Math.max(46, texts.implicitHeight) + 20
        radius: 12
        color: AppColors.fill
        Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: title
        Rectangle {
            id: badge
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 46
            height: 46
            radius: 14
            color: Qt.rgba(0xEF / 255, 0x44 / 255, 0x44 / 255, 0.12)
            OnbGlyph {
                visible: tile.falling
                anchors.centerIn: parent
                kind: "down"
                width: 23
                height: 23
                color: AppColors.negativeRed
            }
            StyledText {
                visible: !tile.falling
                anchors.centerIn: parent
                text: tile.mark
                font: AppTypography.deck(root.ctx, 20, 700, AppColors.negativeRed).font
                color: AppColors.negativeRed
            }
        }
        Column {
            id: texts
            x: badge.x + badge.width + 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - 12 - (tile.tappable ? 24 : 0)
            spacing: 2
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                text: tile.title
                font: AppTypography.rowName(root.ctx).font
                color: AppColors.ink
            }
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                lineHeight: 1.4
                text: tile.line
                font: AppTypography.deck(root.ctx, 12.5, 400, AppColors.muted).font
                color: AppColors.muted
            }
        }
        OnbGlyph {
            visible: tile.tappable
            kind: "chevronDown"
            rotation: -90
            width: 16
            height: 16
            color: AppColors.accent
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
        }
        MouseArea { anchors.fill: parent; enabled: tile.tappable; onClicked: tile.tapped() }
    }

    Column {
        width: parent.width
        spacing: 10
        Column {
            width: parent.width
            spacing: 2
            OnbHeroLabel { label: "Needs attention" }
            StyledText {
                text: "Only exceptions worth opening"
                font: AppTypography.caption(root.ctx).font
                color: AppColors.muted
            }
        }
        Tile {
            objectName: "customer-demand-attention-row"
            mark: "\u2298"
            title: "Customer demand weakening"
            line: "NA"
        }
        Tile {
            objectName: "customer-concentration-attention-row"
            mark: "\u25D4"
            title: "How much Sales depends on one customer"
            line: "NA"
        }
        Tile {
            objectName: "sales-decline-attention-row"
            visible: root.declineGiven
            falling: true
            title: "Where Sales are declining"
            line: "Open to see the items that fell, period on period"
            tappable: true
            onTapped: root.openDecline()
        }
    }
}
