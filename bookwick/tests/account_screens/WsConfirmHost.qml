import QtQuick

Item { objectName: "confirmHost" }
