pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// A dashboard card: the title with an optional badge, the body (its children), an optional footnote and
// an optional footer link. Each row insets itself 20 at the sides; the body does not when edgeToEdge.
//   title; badgeText, badgeTone (0 neutral, 1 good, 2 warn, 3 bad); footnote; footerLabel, footerAction
//   (the link shows only with both); edgeToEdge; footerGap (10);
//   insideSideBySide: set by a side-by-side pair of cards, whose halves have no side margin.
Item {
    id: card
    objectName: "dash-card"
    property string title: ""
    property string badgeText: ""
    property int badgeTone: 0
    property string footnote: ""
    property string footerLabel: ""
    property var footerAction: null
    property bool edgeToEdge: false
    property real footerGap: 10
    property bool insideSideBySide: false
    readonly property real sideMargin: DashKit.sideMargin(insideSideBySide)
    readonly property var parts: DashKit.cardParts(badgeText, footerLabel, typeof footerAction === "function")
    default property alias body: bodyBox.data

    implicitWidth: 360
    implicitHeight: 16 + column.implicitHeight + parts.bottomPadding

    Item {
        id: surface
        objectName: "dash-card-surface"
        x: card.sideMargin
        width: Math.max(0, card.width - 2 * card.sideMargin)
        height: card.height

        Repeater {
            model: AppShadows.card
            Rectangle {
                required property color shadowColor
                required property real offsetY
                required property real blur
                x: -blur / 4
                y: offsetY
                width: surface.width + blur / 2
                height: surface.height
                radius: 14 + blur / 4
                color: shadowColor
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: AppColors.card
            border.width: AppShadows.cardBorder.width
            border.color: AppShadows.cardBorder.color
        }

        Column {
            id: column
            y: 16
            width: surface.width

            Item {
                width: column.width
                height: Math.max(title.implicitHeight, badge.visible ? badge.height : 0)
                VText {
                    id: title
                    objectName: "dash-card-title"
                    x: 20
                    width: Math.max(0, column.width - 40 - (badge.visible ? badge.width + 8 : 0))
                    wrapMode: Text.WordWrap
                    text: card.title
                    font: AppTypography.chartSectionTitle.font
                    color: AppTypography.chartSectionTitle.color
                }
                DashBadge {
                    id: badge
                    objectName: "dash-card-badge"
                    visible: card.parts.badge
                    x: column.width - 20 - width
                    text: card.badgeText
                    tone: card.badgeTone
                }
            }
            Item { width: 1; height: 10 }
            Item {
                id: bodyBox
                objectName: "dash-card-body"
                x: card.edgeToEdge ? 0 : 20
                width: Math.max(0, column.width - (card.edgeToEdge ? 0 : 40))
                implicitHeight: childrenRect.height
                height: implicitHeight
            }
            Item { width: 1; height: 12; visible: card.footnote !== "" }
            VText {
                objectName: "dash-card-footnote"
                visible: card.footnote !== ""
                x: 20
                width: Math.max(0, column.width - 40)
                wrapMode: Text.WordWrap
                text: card.footnote
                color: AppColors.gstMutedText
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(10 * AppTypography.scale))
                font.weight: Font.Medium
                lineHeight: 1.3
            }
            Item { width: 1; height: card.footerGap + 6; visible: card.parts.footer }
            DashFooterLink {
                objectName: "dash-card-footer"
                visible: card.parts.footer
                x: 20
                label: card.footerLabel
                action: card.footerAction
            }
        }
    }
}
