pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// A door to one of the app's own screens: what it does and needs, and a button to it when this company can
// use it. The view is fixed when the page opens.
//   title, lines, action (absent: no button), target: from the door (AppScreenDoorState.properties).
Rectangle {
    id: screen
    objectName: "appScreenDoorPage"
    property alias screenState: viewState
    property string title
    property var lines: []
    property var action
    property string target
    color: AppColors.page

    AppScreenDoorState { id: viewState }
    Component.onCompleted: {
        const p = { title: title, lines: lines, target: target }
        if (action !== undefined && action !== null) p.action = action
        viewState.open(p)
    }

    PageBar {
        look: QbLooks.bar
        id: bar
        title: viewState.title
        titleName: "app-door-title"
    }

    Flickable {
        id: page
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: body
            x: Math.max(16, (page.width - 760) / 2 + 16)
            y: 16
            width: Math.min(page.width, 760) - 32
            implicitHeight: card.implicitHeight

            OnbCard {
                id: card
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: viewState.lines
                        VText {
                            required property string modelData
                            required property int index
                            objectName: "app-door-line-" + index
                            readonly property var style: index === 0
                                ? AppTypography.plain(AppTypography.context, 12.5, 700, AppColors.ink)
                                : AppTypography.plain(AppTypography.context, 12.5, 400, AppColors.muted)
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: modelData
                            font: style.font
                            color: style.color
                            lineHeight: index === 0 ? 1.0 : 1.4
                        }
                    }
                    Item {
                        width: parent.width
                        height: 6  // with the column's 10: 16 above the button
                        visible: viewState.hasAction
                    }
                    Rectangle {
                        objectName: "app-door-open"
                        visible: viewState.hasAction
                        width: parent.width
                        height: Math.max(44, openLabel.implicitHeight + 20)
                        radius: 10
                        color: AppColors.accent
                        VText {
                            id: openLabel
                            readonly property var style: AppTypography.plain(AppTypography.context, 14, 600, AppColors.card)
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 24)
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: viewState.action
                            font: style.font
                            color: style.color
                        }
                        VTapArea {
                            Accessible.name: viewState.action
                            onTapped: viewState.openTarget()
                        }
                    }
                }
            }
        }
    }
}
