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
  private var rowFound : Bool = false
  var scale_difference : Double = 0.0
  private var loaded_scale_difference : Double = 0.0
  var scale_difference_uom_auth_name : String = ""
  private var loaded_scale_difference_uom_auth_name : String = ""
  var mkeys : String = ""
  private var loaded_mkeys : String = ""

  init () {
    id = -1
    scale_difference = 0.0
    loaded_scale_difference = scale_difference
    scale_difference_uom_auth_name = ""
    loaded_scale_difference_uom_auth_name = scale_difference_uom_auth_name
    mkeys = ""
    loaded_mkeys = mkeys
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, CASE typeof(scale_difference) WHEN 'real' THEN printf('%!.17g', scale_difference) ELSE scale_difference END, scale_difference_uom_auth_name, mkeys From scales Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.scale_difference = 0.0
      self.scale_difference_uom_auth_name = ""
      self.mkeys = ""
    } else {
      self.scale_difference = s[1].asDouble()
      self.scale_difference_uom_auth_name = s[2]
      self.mkeys = s[3]
    }
    self.loaded_scale_difference = self.scale_difference
    self.loaded_scale_difference_uom_auth_name = self.scale_difference_uom_auth_name
    self.loaded_mkeys = self.mkeys
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, CASE typeof(scale_difference) WHEN 'real' THEN printf('%!.17g', scale_difference) ELSE scale_difference END, scale_difference_uom_auth_name, mkeys From scales Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.scale_difference = 0.0
      self.scale_difference_uom_auth_name = ""
      self.mkeys = ""
    } else {
      self.scale_difference = s[1].asDouble()
      self.scale_difference_uom_auth_name = s[2]
      self.mkeys = s[3]
    }
    self.loaded_scale_difference = self.scale_difference
    self.loaded_scale_difference_uom_auth_name = self.scale_difference_uom_auth_name
    self.loaded_mkeys = self.mkeys
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "scales", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      if scale_difference != loaded_scale_difference {
        names.append("scale_difference")
        values.append("\(scale_difference)")
      }
      if scale_difference_uom_auth_name != loaded_scale_difference_uom_auth_name {
        names.append("scale_difference_uom_auth_name")
        values.append("'\(scale_difference_uom_auth_name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if mkeys != loaded_mkeys {
        names.append("mkeys")
        values.append("'\(mkeys.replacingOccurrences(of: "'", with: "''"))'")
      }
      let dbCommand = "insert into scales(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if scale_difference != loaded_scale_difference {
        sets.append("scale_difference = \(scale_difference)")
      }
      if scale_difference_uom_auth_name != loaded_scale_difference_uom_auth_name {
        sets.append("scale_difference_uom_auth_name = '\(scale_difference_uom_auth_name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if mkeys != loaded_mkeys {
        sets.append("mkeys = '\(mkeys.replacingOccurrences(of: "'", with: "''"))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update scales set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
    loaded_scale_difference = scale_difference
    loaded_scale_difference_uom_auth_name = scale_difference_uom_auth_name
    loaded_mkeys = mkeys
  }
}