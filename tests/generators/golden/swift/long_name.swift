//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// long_name Table

class table_long_name
{
  var aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa : Int = -1
  var short_one : String = ""

  init () {
    aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = -1
    short_one = ""
  }

  init (id : Int) {
    self.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = id
    let dbCommand = "Select aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, short_one From long_name Where aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    if s.isEmpty {
      self.short_one = ""
    } else {
      self.short_one = s[1]
    }
  }

  func setID (id : Int) {
    self.aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = id
    let dbCommand = "Select aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, short_one From long_name Where aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    if s.isEmpty {
      self.short_one = ""
    } else {
      self.short_one = s[1]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa == -1 {
      aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = nextTableID(tableName: "long_name", IDName: "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")
      let dbCommand = "insert into long_name(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa, short_one) values (\(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa), '\(short_one.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update long_name set short_one = '\(short_one.replacingOccurrences(of: "'", with: "''"))' where aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = \(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa);"
      updateDatabase(dbCommand)
    }
  }
}