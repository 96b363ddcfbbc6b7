pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Charts

// A card listing a long set of rows a few at a time: the title, the first `initialCount` rows and, while
// rows remain, "Show more", which shows `step` more each time. The count only grows while the card lives.
Item {
    id: card
    property string title: ""
    property int initialCount: 5
    property int step: 5
    default property list<Item> rows
    readonly property alias cardState: st
    implicitWidth: 360
    implicitHeight: frame.height

    ExpandableCardState {
        id: st
        count: card.rows.length
        initialCount: card.initialCount
        step: card.step
    }

    function placeRows() {
        for (let i = 0; i < rows.length; ++i) {
            const row = rows[i]
            row.parent = list
            row.width = Qt.binding(() => list.width)
            row.visible = Qt.binding(() => i < st.visibleCount)
        }
    }
    onRowsChanged: placeRows()
    Component.onCompleted: placeRows()

    Item {
        id: frame
        x: 20
        width: card.width - 40
        height: body.implicitHeight

        Repeater {
            model: AppShadows.card
            Rectangle {
                required property color shadowColor
                required property real offsetY
                required property real blur
                x: -blur / 4
                y: offsetY
                width: frame.width + blur / 2
                height: frame.height
                radius: 14 + blur / 4
                color: shadowColor
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: AppColors.surface
            border.width: AppShadows.cardBorder.width
            border.color: AppShadows.cardBorder.color
        }
        Column {
            id: body
            width: frame.width
            Item { width: 1; height: 16 }
            VText {
                objectName: "expandable-card-title"
                x: 20
                width: body.width - 40
                text: card.title
                wrapMode: Text.WordWrap
                font: AppTypography.chartSectionTitle.font
                color: AppTypography.chartSectionTitle.color
            }
            Item { width: 1; height: 12 }
            Column {
                id: list
                objectName: "expandable-card-rows"
                width: body.width
            }
            Item {
                objectName: "expandable-card-more"
                visible: st.hasMore
                width: body.width
                height: visible ? more.implicitHeight + 16 : 0
                activeFocusOnTab: visible
                Accessible.role: Accessible.Button
                Accessible.name: more.text
                Accessible.onPressAction: st.showMore()
                Keys.onReturnPressed: st.showMore()
                Keys.onSpacePressed: st.showMore()
                VText {
                    id: more
                    anchors.centerIn: parent
                    text: "Show more"
                    font: AppTypography.companyName.font
                    color: AppColors.brandInk
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: st.showMore()
                }
                VFocusRing {}
            }
            Item { width: 1; height: 8 }
        }
    }
}
