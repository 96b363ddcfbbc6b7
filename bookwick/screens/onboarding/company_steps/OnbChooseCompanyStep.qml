pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.Onboarding.CompanySteps
import Velmora.OnboardingKit

// Step 4 of the set-up wizard: the companies Tally serves on this PC, in a table with a refresh button, the
// chosen one marked; "Continue" starts its first sync and goes on to the company type.
//   flow: the wizard's state.
OnbPage {
    id: step
    objectName: "onbChooseCompanyStep"
    property var flow: null
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    fill: true

    OnbChooseCompanyStepState { id: viewState; flow: step.flow }
    PageDialogHost { page: step; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }

    OnbHeader {
        id: header
        kicker: "STEP 4 OF 5"
        title: viewState.title
        subtitle: viewState.subtitle
    }
    Item { width: 1; height: 24 }
    // The company table: a grey heading band over the rows, as high as the page leaves it.
    Rectangle {
        id: table
        objectName: "chooseCompanyTable"
        width: parent.width
        height: Math.max(220, step.bodyHeight - header.height - 24 - 18 - info.height)
        radius: 14
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.onboardingBorder
        clip: true
        // Column widths: the fixed columns give way on narrow pages so the company keeps its room.
        readonly property real leadW: 44
        readonly property real lastW: Math.max(refresh.implicitWidth + 16, 96)
        readonly property real spare: width - leadW - lastW
        // A GSTIN is 15 characters: its column is never narrower than one, so it is never cut.
        readonly property real gstinW: Math.min(200, Math.max(gstinMetrics.advanceWidth + 14, spare * 0.3))
        // Room for the longest one-word state name, so a state is never cut; longer places wrap at words.
        readonly property real locationW: Math.min(190, Math.max(stateMetrics.advanceWidth + 14, spare * 0.26))
        TextMetrics {
            id: gstinMetrics
            font.family: "Inter"
            font.pixelSize: 12.5 * step.s
            text: "27AAAAA0000A1Z5"
        }
        TextMetrics {
            id: stateMetrics
            font.family: "Inter"
            font.pixelSize: 12.5 * step.s
            text: "Chhattisgarh"
        }
        // Too narrow for three columns and a readable name (a phone at large text): the GSTIN and the place
        // go under the name, and the company takes the columns' room.
        readonly property bool stacked: spare - (gstinMetrics.advanceWidth + 14) - (stateMetrics.advanceWidth + 14) < 120
        readonly property real companyW: stacked ? spare : spare - gstinW - locationW

        Rectangle {
            id: band
            width: parent.width
            height: Math.max(40, refresh.implicitHeight + 12)
            color: AppColors.background
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.onboardingBorder }
            Repeater {
                model: table.stacked ? [{ text: "COMPANY", x: table.leadW, w: table.companyW }] : [
                    { text: "COMPANY", x: table.leadW, w: table.companyW },
                    { text: "GSTIN", x: table.leadW + table.companyW, w: table.gstinW },
                    { text: "LOCATION", x: table.leadW + table.companyW + table.gstinW, w: table.locationW }
                ]
                delegate: OnbText {
                    required property var modelData
                    x: modelData.x
                    width: modelData.w - 10
                    anchors.verticalCenter: band.verticalCenter
                    text: modelData.text
                    elide: Text.ElideRight
                    textStyle: AppTypography.text(11, { color: AppColors.onboardingMuted, weight: 600, spacing: 1.2 })
                }
            }
            // Refresh: spinner while a fetch runs; greyed and deaf without sync access.
            Item {
                id: refresh
                objectName: "chooseCompanyRefresh"
                readonly property bool live: viewState.refreshEnabled
                implicitWidth: refreshRow.width + 20
                implicitHeight: Math.max(30, refreshText.implicitHeight + 10)
                width: implicitWidth
                height: implicitHeight
                x: parent.width - width - 8
                anchors.verticalCenter: parent.verticalCenter
                opacity: live ? 1 : 0.45
                Row {
                    id: refreshRow
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    WsSpinner {
                        visible: viewState.busy
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                    }
                    WsIcon {
                        visible: !viewState.busy
                        anchors.verticalCenter: parent.verticalCenter
                        name: "refresh"
                        size: 14
                        color: AppColors.brand
                    }
                    OnbText {
                        id: refreshText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Refresh"
                        textStyle: AppTypography.text(12.5, { color: AppColors.onboardingBrandInk, weight: 600 })
                    }
                }
                MouseArea {
                    id: refreshArea
                    objectName: "chooseCompanyRefreshTap"
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: true
                    cursorShape: refresh.live ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: if (refresh.live) viewState.refresh()
                }
                VToolTip { text: viewState.refreshTooltip; visible: refreshArea.containsMouse }
                readonly property string tooltip: viewState.refreshTooltip
            }
        }

        // Loading with nothing yet, or the empty state of the gate.
        Column {
            objectName: "chooseCompanyEmpty"
            visible: viewState.body !== OnbChooseCompanyStepState.Body.Rows
            x: 24
            width: parent.width - 48
            y: band.height + Math.max(16, (parent.height - band.height - height) / 2)
            spacing: 10
            WsSpinner {
                visible: viewState.body === OnbChooseCompanyStepState.Body.Loading
                anchors.horizontalCenter: parent.horizontalCenter
            }
            WsIcon {
                visible: viewState.body === OnbChooseCompanyStepState.Body.Empty
                anchors.horizontalCenter: parent.horizontalCenter
                name: "inbox"
                size: 30
                color: AppColors.faint
            }
            OnbText {
                objectName: "chooseCompanyEmptyHeading"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: viewState.body === OnbChooseCompanyStepState.Body.Loading ? "Asking Tally which companies are open…" : viewState.emptyHeading
                textStyle: AppTypography.text(viewState.body === OnbChooseCompanyStepState.Body.Loading ? 13.5 : 15, { color: viewState.body === OnbChooseCompanyStepState.Body.Loading ? AppColors.onboardingMuted : AppColors.textPrimary, weight: viewState.body === OnbChooseCompanyStepState.Body.Loading ? 500 : 700 })
            }
            OnbText {
                objectName: "chooseCompanyEmptyLine"
                visible: viewState.body === OnbChooseCompanyStepState.Body.Empty
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: viewState.emptyLine
                textStyle: AppTypography.text(13, { color: AppColors.onboardingMuted })
            }
        }

        // The banner (no access: blue; an error: amber) over the rows.
        Rectangle {
            id: banner
            objectName: "chooseCompanyBanner"
            visible: viewState.body === OnbChooseCompanyStepState.Body.Rows && viewState.banner !== ""
            y: band.height
            width: parent.width
            height: visible ? bannerText.implicitHeight + 20 : 0
            color: viewState.bannerWarning ? AppColors.warningTint : AppColors.blueTint
            OnbText {
                id: bannerText
                objectName: "chooseCompanyBannerText"
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: viewState.banner
                textStyle: AppTypography.text(12.5, { color: viewState.bannerWarning ? AppColors.warningInk : AppColors.deepBlue })
            }
        }
        ListView {
            id: list
            objectName: "chooseCompanyList"
            visible: viewState.body === OnbChooseCompanyStepState.Body.Rows
            y: band.height + banner.height
            width: parent.width
            height: parent.height - y
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: viewState.rows
            delegate: Rectangle {
                id: row
                objectName: "chooseCompanyRow"
                required property int index
                required property string rowKey
                required property string name
                required property string gstin
                required property string location
                required property bool chosen
                width: list.width
                readonly property real stackHeight: nameText.height + 2 + gstinText.height + locationText.height
                height: table.stacked ? Math.max(52, stackHeight + 22)
                                      : Math.max(52, nameText.implicitHeight + 22, locationText.implicitHeight + 22)
                color: chosen ? AppColors.successBgSubtle : AppColors.surface
                ListView.onPooled: visible = false
                ListView.onReused: visible = true
                Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.onboardingBorder }
                Rectangle {
                    x: (table.leadW - width) / 2 + 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 10
                    color: row.chosen ? AppColors.successFg : AppColors.surface
                    border.width: row.chosen ? 0 : 1.5
                    border.color: AppColors.faint
                    WsIcon { visible: row.chosen; anchors.centerIn: parent; name: "check"; size: 13; color: AppColors.white }
                }
                OnbText {
                    id: nameText
                    objectName: "chooseCompanyRowName"
                    x: table.leadW
                    y: table.stacked ? (row.height - row.stackHeight) / 2 : (row.height - height) / 2
                    width: table.companyW - 10
                    text: row.name
                    // More lines where the window is narrow, so a name is not cut to a few letters.
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                    maximumLineCount: 3
                    textStyle: AppTypography.text(14, { color: row.chosen ? AppColors.successFg : AppColors.textPrimary, weight: 600 })
                }
                OnbText {
                    id: gstinText
                    objectName: "chooseCompanyRowGstin"
                    x: table.stacked ? table.leadW : table.leadW + table.companyW
                    y: table.stacked ? nameText.y + nameText.height + 2 : (row.height - height) / 2
                    width: (table.stacked ? table.companyW : table.gstinW) - 10
                    text: row.gstin
                    elide: Text.ElideRight
                    textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
                }
                OnbText {
                    id: locationText
                    objectName: "chooseCompanyRowLocation"
                    x: table.stacked ? table.leadW : table.leadW + table.companyW + table.gstinW
                    y: table.stacked ? gstinText.y + gstinText.height : (row.height - height) / 2
                    width: (table.stacked ? table.companyW : table.locationW) - 10
                    text: row.location
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted })
                }
                Rectangle {
                    objectName: "chooseCompanyActive"
                    visible: row.chosen
                    x: parent.width - width - 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: activeText.implicitWidth + 16
                    height: activeText.implicitHeight + 6
                    radius: height / 2
                    color: AppColors.successBg
                    OnbText {
                        id: activeText
                        anchors.centerIn: parent
                        text: "ACTIVE"
                        textStyle: AppTypography.text(10.5, { color: AppColors.successFg, weight: 700, spacing: 1 })
                    }
                }
                MouseArea {
                    objectName: "chooseCompanyRowTap"
                    anchors.fill: parent
                    enabled: !viewState.busy
                    cursorShape: Qt.PointingHandCursor
                    onClicked: viewState.select(row.rowKey)
                }
            }
        }
    }
    Item { width: 1; height: 18 }
    Rectangle {
        id: info
        objectName: "chooseCompanyInfo"
        width: parent.width
        height: infoText.implicitHeight + 24
        radius: 12
        color: AppColors.blueTint
        WsIcon { id: infoIcon; x: 14; y: 13; name: "info"; size: 16; color: AppColors.onboardingBrandInk }
        OnbText {
            id: infoText
            objectName: "chooseCompanyInfoText"
            x: 40
            y: 12
            width: parent.width - 54
            wrapMode: Text.Wrap
            text: viewState.infoText
            textStyle: AppTypography.text(12.5, { color: AppColors.deepBlue })
        }
    }

    actions: OnbActions {
        back: VButton {
            role: VButton.Secondary
            look: OnbLooks.ghost
            objectName: "chooseCompanyBack"
            text: "Back"
            iconName: "arrow-back"
            active: !viewState.busy
            onTapped: viewState.back()
        }
        actions: [
            VButton {
                role: VButton.Secondary
                look: OnbLooks.ghost
                objectName: "chooseCompanyOtherWorkspace"
                visible: viewState.noAccess
                text: "Use a different workspace"
                iconName: "swap"
                active: !viewState.busy
                onTapped: viewState.useDifferentWorkspace()
            },
            VButton {
                role: VButton.Secondary
                look: OnbLooks.ghost
                objectName: "chooseCompanySkip"
                visible: !viewState.onlyPrimary
                text: "Skip for now"
                iconName: "clock"
                active: !viewState.busy
                onTapped: viewState.skip()
            },
            VButton {
                role: VButton.Primary
                look: OnbLooks.primary
                objectName: "chooseCompanyContinue"
                text: viewState.primaryLabel
                iconName: "arrow-forward"
                busy: viewState.busy
                active: viewState.onlyPrimary || viewState.continueEnabled
                onTapped: viewState.onlyPrimary ? viewState.skip() : viewState.continueWithSelected()
            }
        ]
    }

    Component.onCompleted: {
        if (step.flow) step.flow.prepareStep(viewState)
        viewState.start()
    }
}
