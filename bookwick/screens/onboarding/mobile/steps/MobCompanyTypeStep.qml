pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The sample company to open the app on, one per business type; only a ready one can be picked, and a
// banner counts the preparation while it runs.
//   flow: the flow's state.
MobStepScaffold {
    id: step
    objectName: "mobCompanyTypeStep"
    property var flow: null
    padLeft: 24
    padRight: 24
    padTop: 12
    padBottom: 20

    MobCompanyTypeStepState { id: viewState; flow: step.flow }

    header: PageBar {
        look: OnbLooks.phoneBar
        title: "Company type"
        backShown: viewState.canGoBack
        onBackTapped: viewState.back()
    }

    OnbText {
        objectName: "companyTypeHeading"
        text: "Select your\ncompany type."
        textStyle: AppTypography.text(28, { weight: 700, color: AppColors.textPrimary, spacing: -0.6, height: 1.18 })
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item { height: 18 }
    Rectangle {
        id: banner
        objectName: "companyTypeBanner"
        visible: viewState.bannerShown
        height: visible ? bannerText.height + 24 : 0
        radius: 12
        color: AppColors.tourBrandTint
        border.width: 1
        border.color: AppColors.accentBlue
        WsSpinner {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            color: AppColors.brand
        }
        OnbText {
            id: bannerText
            objectName: "companyTypeBannerText"
            x: 14 + 14 + 10
            y: 12
            width: banner.width - x - 14
            text: viewState.bannerText
            textStyle: AppTypography.text(13, { weight: 500, color: AppColors.brandDeep, height: 1.35 })
            wrapMode: Text.Wrap
        }
    }
    Item { height: banner.visible ? 14 : 0 }
    MobCard {
        id: card
        objectName: "companyTypeCard"
        height: rowsColumn.height + 2
        Column {
            id: rowsColumn
            x: 1
            y: 1
            width: card.width - 2
            Repeater {
                model: viewState.rows
                Item {
                    id: row
                    required property int index
                    required property string companyGuid
                    required property string label
                    required property bool selected
                    required property bool ready
                    readonly property bool first: index === 0
                    readonly property bool last: index === viewState.rows.count - 1
                    objectName: "companyTypeRow-" + companyGuid
                    width: rowsColumn.width
                    height: Math.max(58, rowLabel.implicitHeight + 30) + (last ? 0 : 1)
                    opacity: ready ? 1 : 0.45
                    Accessible.role: Accessible.Button
                    Accessible.name: label
                    Accessible.checked: selected

                    // The card's rounded corners: the first and last rows round their own outer corners.
                    Rectangle {
                        width: parent.width
                        height: parent.height - (row.last ? 0 : 1)
                        radius: row.first || row.last ? 17 : 0
                        color: row.selected ? AppColors.tourBrandTint : AppColors.tourWhite
                        Rectangle {
                            visible: row.first !== row.last
                            width: parent.width
                            height: parent.height / 2
                            y: row.first ? parent.height / 2 : 0
                            color: parent.color
                        }
                    }
                    OnbText {
                        id: rowLabel
                        objectName: "companyTypeLabel"
                        x: 18
                        y: (parent.height - (row.last ? 0 : 1) - height) / 2
                        width: parent.width - x - 18 - 22 - 10
                        text: row.label
                        textStyle: AppTypography.text(15, { weight: 600, color: AppColors.textPrimary })
                        wrapMode: Text.Wrap
                    }
                    MobGlyph {
                        objectName: row.selected ? "companyTypeChosen" : "companyTypeChevron"
                        anchors.right: parent.right
                        anchors.rightMargin: 18
                        y: (parent.height - (row.last ? 0 : 1) - height) / 2
                        name: row.selected ? "check-circle" : "chevron-right"
                        size: row.selected ? 22 : 18
                        color: row.selected ? AppColors.brand : AppColors.tourGrey
                    }
                    Rectangle {
                        visible: !row.last
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: AppColors.tourBorder
                    }
                    WsInkSurface {
                        objectName: "companyTypeRowTap"
                        anchors.fill: parent
                        ink: AppColors.brand
                        enabled: row.ready && !viewState.opening
                        onClicked: viewState.select(row.companyGuid)
                    }
                }
            }
        }
    }

    footer: VButton {
        role: VButton.Primary
        look: OnbLooks.phone
        objectName: "companyTypeContinue"
        text: viewState.buttonLabel
        iconName: "arrow-forward"
        busy: viewState.busy
        active: viewState.canContinue
        onTapped: viewState.openSample()
    }

    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)
}
