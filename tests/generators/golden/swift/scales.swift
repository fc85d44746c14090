//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// scales Table

class table_scales
{
  var id : Int = -1
  var scale_difference : Double = 0.0
  var scale_difference_uom_auth_name : String = ""
  var mkeys : String = ""

  init () {
    id = -1
    scale_difference = 0.0
    scale_difference_uom_auth_name = ""
    mkeys = ""
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, scale_difference, scale_difference_uom_auth_name, mkeys From scales Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.scale_difference = 0.0
      self.scale_difference_uom_auth_name = ""
      self.mkeys = ""
    } else {
      self.scale_difference = s[1].asDouble()
      self.scale_difference_uom_auth_name = s[2]
      self.mkeys = s[3]
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, scale_difference, scale_difference_uom_auth_name, mkeys From scales Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    if s.isEmpty {
      self.scale_difference = 0.0
      self.scale_difference_uom_auth_name = ""
      self.mkeys = ""
    } else {
      self.scale_difference = s[1].asDouble()
      self.scale_difference_uom_auth_name = s[2]
      self.mkeys = s[3]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "scales", IDName: "id")
      let dbCommand = "insert into scales(id, scale_difference, scale_difference_uom_auth_name, mkeys) values (\(id), \(scale_difference), '\(scale_difference_uom_auth_name.replacingOccurrences(of: "'", with: "''"))', '\(mkeys.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update scales set scale_difference = \(scale_difference), scale_difference_uom_auth_name = '\(scale_difference_uom_auth_name.replacingOccurrences(of: "'", with: "''"))', mkeys = '\(mkeys.replacingOccurrences(of: "'", with: "''"))' where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}