pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velmora
import Velmora.Mobile

// The phone's Reports tab: the statements, the voucher books and GST, each row opening its screen. The
// rows are a Repeater inside one scrolling column: the menu is short and always whole on the page.
Rectangle {
    id: screen
    objectName: "mobileAnalyticsScreen"
    property alias screenState: viewState
    // Given by the shell to every tab page.
    property string title: ""
    property var shellState: null
    // Room kept under the last row so that it scrolls clear of the shell's floating buttons.
    property real bottomInset: shellState ? Math.max(16, shellState.floatingRoom) : 80
    color: viewState.pageColor

    MobileAnalyticsScreenState { id: viewState }
    Component.onCompleted: viewState.setShown(true)
    Component.onDestruction: viewState.setShown(false)

    Flickable {
        id: scroller
        objectName: "reportsScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 16 + screen.bottomInset
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            x: 20
            y: 16
            width: scroller.width - 40
            spacing: 0

            VText {
                objectName: "reportsTitle"
                width: parent.width
                elide: Text.ElideRight
                text: "Reports"
                font.pixelSize: AppTypography.pageTitle.size
                font.weight: Font.Bold
            }
            Repeater {
                model: viewState.sections
                Column {
                    id: section
                    required property var model
                    objectName: model.objectName
                    width: column.width
                    spacing: 12
                    topPadding: 22

                    VText {
                        objectName: "reportsSectionLabel"
                        width: parent.width
                        elide: Text.ElideRight
                        text: section.model.label
                        color: AppColors.mutedText
                        font.pixelSize: AppTypography.cardLabel.size
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.8
                    }
                    Repeater {
                        model: section.model.rows
                        ReportsRow {
                            required property var modelData
                            width: section.width
                            objectName: modelData.key
                            title: modelData.title
                            subtitle: modelData.subtitle
                            hasSubtitle: modelData.hasSubtitle
                            icon: modelData.icon
                            cardColor: viewState.cardColor
                            tileColor: viewState.tileColor
                            iconColor: viewState.iconColor
                            chevronColor: viewState.chevronColor
                            onTapped: viewState.open(modelData.key)
                        }
                    }
                }
            }
        }
    }
}
